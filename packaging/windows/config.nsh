; The installer's names, places and options, in one place. The build passes
; what it knows with makensis /DNAME=VALUE: the version, the publisher, the
; copyright line, the files and where to write the installer. Every other
; value below can be overridden the same way.

!macro TolvaneRequire NAME
  !ifndef ${NAME}
    !error "${NAME} is not defined: pass /D${NAME}=... (the build does)"
  !endif
!macroend
!insertmacro TolvaneRequire VERSION         ; 1.0.0
!insertmacro TolvaneRequire VERSION_RECORD  ; 1.0.0.0, for the version record
!insertmacro TolvaneRequire PUBLISHER
!insertmacro TolvaneRequire COPYRIGHT
!insertmacro TolvaneRequire FILES_DIR       ; the folder that the zip holds
!insertmacro TolvaneRequire FILES_LIST      ; files.nsh, naming its files
!insertmacro TolvaneRequire LICENSE_PAGE    ; LICENSE, a paragraph a line
!insertmacro TolvaneRequire ICON
!insertmacro TolvaneRequire OUTPUT_FILE

!define /ifndef PRODUCT "Tolvane"
!define /ifndef DISPLAY_NAME "Tolvane工具"
!define /ifndef EXE "Tolvane.exe"
!define /ifndef UNINSTALLER "Uninstall.exe"
!define /ifndef SHORTCUT "Tolvane工具"
; Per user, no administrator needed: where Windows puts such programs.
!define /ifndef INSTALL_DIR "$LOCALAPPDATA\Programs\Tolvane"
!define /ifndef UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvane"
!define /ifndef COMPRESSOR "lzma"
; The file written and removed again to learn whether the folder is writable.
!define /ifndef PROBE_FILE "tolvane-setup-probe.tmp"
; The exit codes besides 0 (installed, or uninstalled) and NSIS's own 1
; (cancelled by the user): 2, the folder or one of the files in it cannot
; be written (NSIS's own code for an abort, which a file that cannot be
; written also gives); 3, Tolvane.exe runs from the folder. A silent run
; that gives 2 for the folder or 3 has changed nothing.
!define /ifndef EXIT_CANNOT_WRITE 2
!define /ifndef EXIT_RUNNING 3
