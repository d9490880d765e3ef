; Tolvane's installer: a per-user install with no administrator prompt, a
; Start-menu shortcut and an entry in Add/Remove Programs; /S installs
; silently, and installing again upgrades in place. The build runs
;   makensis -INPUTCHARSET UTF8 -WX /DVERSION=... installer.nsi
; with the values that config.nsh asks for.

Target amd64-unicode

!include "config.nsh"
!include "${FILES_LIST}"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "${DISPLAY_NAME}"
OutFile "${OUTPUT_FILE}"
InstallDir "${INSTALL_DIR}"
; An earlier install is found where it went, and upgraded there.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
ManifestDPIAware true
BrandingText "${DISPLAY_NAME} ${VERSION}"
SetCompressor /SOLID ${COMPRESSOR}
; A file that cannot be written stops the install (Retry or Cancel) rather
; than being skipped, which would leave an old file under a new version.
AllowSkipFiles off

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunNow)"

!insertmacro MUI_PAGE_LICENSE "${LICENSE_PAGE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFolderPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"
!include "translations/simplified_chinese.nsh"

VIProductVersion "${VERSION_RECORD}"
VIFileVersion "${VERSION_RECORD}"

!macro InstallFile NAME
  File "${FILES_DIR}/${NAME}"
!macroend

!include "running.nsh"
!insertmacro TolvaneWaitWhileRunning "" "$(ProgramRunning)"

; NSIS takes the folder after /D= only unquoted and last on the line: it
; drops a quoted one, "/D=C:\a b" or /D="C:\a b", before .onInit, and cuts
; /D= from $CMDLINE. A user's shell quotes such an argument, so the folder
; is read here from the line as Windows passed it; in $INSTDIR if found.
Function ReadQuotedFolder
  System::Call 'kernel32::GetCommandLineW() t .r0'
  StrLen $1 $0
  StrCpy $2 0
  ${DoWhile} $2 < $1
    StrCpy $3 $0 5 $2
    StrCpy $4 $0 1 $2
    StrCpy $5 ""
    ${If} $3 == ' "/D='
      IntOp $5 $2 + 5
    ${ElseIf} $3 == ' /D="'
      IntOp $5 $2 + 5
    ${ElseIf} $4 == '"'
      ; A quoted argument, such as the program's own path: skipped whole.
      ${Do}
        IntOp $2 $2 + 1
        StrCpy $4 $0 1 $2
        ${If} $4 == '"'
        ${OrIf} $4 == ""
          ${Break}
        ${EndIf}
      ${Loop}
    ${EndIf}
    ${If} $5 != ""
      ; The folder runs to the closing quote.
      StrCpy $6 $5
      ${Do}
        StrCpy $4 $0 1 $6
        ${If} $4 == '"'
        ${OrIf} $4 == ""
          ${Break}
        ${EndIf}
        IntOp $6 $6 + 1
      ${Loop}
      IntOp $6 $6 - $5
      ${If} $6 > 0
        StrCpy $INSTDIR $0 $6 $5
      ${EndIf}
      Return
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
FunctionEnd

Function .onInit
  SetShellVarContext current
  Call ReadQuotedFolder
FunctionEnd

; Whether $INSTDIR can be made and written to: 1 or 0 in $0. A folder made
; here for nothing is taken away again.
Function TryFolder
  StrCpy $1 0
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $1 1
  ${EndIf}
  ClearErrors
  CreateDirectory "$INSTDIR"
  FileOpen $2 "$INSTDIR\${PROBE_FILE}" w
  ${If} ${Errors}
    StrCpy $0 0
    ${If} $1 = 1
      RMDir "$INSTDIR"
    ${EndIf}
  ${Else}
    FileClose $2
    Delete "$INSTDIR\${PROBE_FILE}"
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; On the folder page a folder that cannot be written keeps the user there.
Function LeaveFolderPage
  Call WaitWhileRunning
  Call TryFolder
  ${If} $0 = 0
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)"
    Abort
  ${EndIf}
FunctionEnd

Section
  ; The folder page has checked these already; a silent install has not.
  Call WaitWhileRunning
  Call TryFolder
  ${If} $0 = 0
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)" /SD IDOK
    SetErrorLevel ${EXIT_CANNOT_WRITE}
    Quit
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro TolvaneFiles InstallFile
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\${EXE}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!include "uninstaller.nsh"
