; The programs' folder on the PATH, judged by the registry value alone: the
; setup program's own environment may still hold a folder that an earlier
; uninstall took out of the registry, so it says nothing about what the next
; program started will see. Install and reinstall leave the folder in the value
; exactly once; uninstall takes it out, and deletes the value if nothing else
; was in it.
; The value is edited by identstrip-path-entry.exe, which the setup program
; and the uninstaller each carry and unpack into their plug-ins folder: NSIS's
; strings hold 1024 characters, a PATH up to 32,767, and the user's other
; entries must come back as they were, whatever their length.
!include LogicLib.nsh

!macro IdentstripPathEditor
  InitPluginsDir
  File "/oname=$PLUGINSDIR\identstrip-path-entry.exe" "${IDENTSTRIP_PATH_EDITOR}"
!macroend

; Runs the editor with ARGUMENTS; leaves its exit code (or "error" if it did
; not run) in $0 and its line of output in $1, which goes into the details.
!macro IdentstripRunPathEditor ARGUMENTS
  !insertmacro IdentstripPathEditor
  nsExec::ExecToStack '"$PLUGINSDIR\identstrip-path-entry.exe" ${ARGUMENTS}'
  Pop $0
  Pop $1
  ${Do}
    StrCpy $2 $1 1 -1
    ${If} $2 != "$\n"
    ${AndIf} $2 != "$\r"
      ${Break}
    ${EndIf}
    StrCpy $1 $1 -1
  ${Loop}
  ${If} $0 == "error"
    StrCpy $1 "The setup program could not run its PATH editor."
  ${EndIf}
  DetailPrint "PATH: $1"
!macroend

; SCOPE: user or system.
!macro IdentstripAddToPath SCOPE FOLDER
  !insertmacro IdentstripRunPathEditor 'add ${SCOPE} "${FOLDER}"'
  ${If} $0 != 0
    Call IdentstripPathNotChanged
  ${EndIf}
!macroend

!macro IdentstripRemoveFromPath SCOPE FOLDER
  !insertmacro IdentstripRunPathEditor 'remove ${SCOPE} "${FOLDER}"'
!macroend

; The install is complete but bin is not on the PATH: the user is told (by a
; message box that a silent install answers itself), install.log in the
; install folder says why, and the setup program exits with code 3.
Function IdentstripPathNotChanged
  StrCpy $2 "$1$\r$\nAdd $INSTDIR\bin to the PATH yourself to run identstrip-cli from anywhere."
  ClearErrors
  FileOpen $3 "$INSTDIR\install.log" w
  ${IfNot} ${Errors}
    FileWriteUTF16LE /BOM $3 "identstrip was installed, but its bin folder was not put on the PATH.$\r$\n$2$\r$\n"
    FileClose $3
  ${EndIf}
  SetErrorLevel 3
  MessageBox MB_OK|MB_ICONEXCLAMATION \
    "identstrip was installed, but its bin folder was not put on the PATH.$\r$\n$2" /SD IDOK
FunctionEnd
