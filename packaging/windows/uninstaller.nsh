; The uninstaller. It removes its files by name from the folder it stands in
; (NSIS's $INSTDIR here), and the folder only once it is empty: whatever the
; registry says and whatever else the folder holds, nothing outside its own
; files is touched.

!macro RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
!macroend

!insertmacro TolvaneWaitWhileRunning "un." "$(ProgramRunningUninstall)"

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  Call un.WaitWhileRunning
  !insertmacro TolvaneFiles RemoveFile
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
