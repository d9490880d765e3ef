; Whether Tolvane.exe runs from $INSTDIR, for the installer and the
; uninstaller alike: neither writes or removes anything while it does.
;
; The test is to open the file for writing. Windows (and Wine) refuse that
; for a program's file while the program runs, whoever started it and under
; whatever name, and it is just what replacing or deleting the file needs;
; it needs no plug-in. A window search would also find a Tolvane running
; from another folder, and miss one that has no window yet.

; Defines Function PREFIX+WaitWhileRunning: returns once ${EXE} in
; $INSTDIR is not running (or not there). While it is, the window asks with
; MESSAGE to close it, Retry and Cancel; Cancel, and a silent run at once,
; quit with ${EXIT_RUNNING} and nothing changed.
!macro TolvaneWaitWhileRunning PREFIX MESSAGE
  Function ${PREFIX}WaitWhileRunning
    ${Do}
      ${IfNot} ${FileExists} "$INSTDIR\${EXE}"
        ${Break}
      ${EndIf}
      ClearErrors
      FileOpen $0 "$INSTDIR\${EXE}" a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
      ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${MESSAGE}" /SD IDCANCEL IDCANCEL`
        SetErrorLevel ${EXIT_RUNNING}
        Quit
      ${EndIf}
    ${Loop}
  FunctionEnd
!macroend
