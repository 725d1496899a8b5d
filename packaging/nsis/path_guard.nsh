; CPack's installer code edits the PATH in strings of at most NSIS_MAX_STRLEN
; (1024) characters: a longer PATH value is read as empty and then replaced by
; the programs' folder alone, and one that only just fits is cut when the folder
; is appended. Where the PATH to change might not fit, the choice to add the
; folder is undone before that code runs, the PATH stays as it was, and the
; user is told (also by a silent install, which the message does not stop).
!include LogicLib.nsh

!define IDENTSTRIP_OPTIONS "$PLUGINSDIR\NSIS.InstallOptions.ini"

; Leaves "1" on the stack when the PATH value of ROOT\KEY, with the folder
; appended, fits into NSIS's strings: missing, or readable with room to spare.
!macro IdentstripPathFits ROOT KEY
  Push $0
  Push $1
  Push $2
  StrCpy $2 1
  ClearErrors
  ReadRegStr $0 ${ROOT} "${KEY}" "PATH"
  ${If} $0 == ""
    ; Empty: no PATH value (fine), or one too long to read.
    StrCpy $1 0
    ${Do}
      EnumRegValue $0 ${ROOT} "${KEY}" $1
      ${If} $0 == ""
        ${Break}
      ${EndIf}
      ${If} $0 == "PATH"
        StrCpy $2 0
        ${Break}
      ${EndIf}
      IntOp $1 $1 + 1
    ${Loop}
  ${Else}
    StrLen $0 "$0;$INSTDIR\bin"
    ${If} $0 >= ${NSIS_MAX_STRLEN}
      StrCpy $2 0
    ${EndIf}
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
!macroend

Function IdentstripGuardPath
  Push $0
  ReadINIStr $0 "${IDENTSTRIP_OPTIONS}" "Field 2" "State"
  ${If} $0 == "1"
    Pop $0
    Return
  ${EndIf}
  ReadINIStr $0 "${IDENTSTRIP_OPTIONS}" "Field 3" "State"
  ${If} $0 == "1"
    !insertmacro IdentstripPathFits HKLM "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
  ${Else}
    !insertmacro IdentstripPathFits HKCU "Environment"
  ${EndIf}
  Pop $0
  ; The running program's PATH, which CPack's code also reads, must fit too.
  ${If} $0 == "1"
    ReadEnvStr $0 PATH
    StrLen $0 $0
    ${If} $0 == 0
      StrCpy $0 0
    ${Else}
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
  ${If} $0 == "0"
    WriteINIStr "${IDENTSTRIP_OPTIONS}" "Field 2" "State" "1"
    WriteINIStr "${IDENTSTRIP_OPTIONS}" "Field 3" "State" "0"
    WriteINIStr "${IDENTSTRIP_OPTIONS}" "Field 4" "State" "0"
    DetailPrint "The PATH is too long to be changed safely; it was left as it was."
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Your PATH is too long for the setup program to change it safely, so it was left as it was.$\r$\nAdd $INSTDIR\bin to it yourself to run identstrip-cli from anywhere." \
      /SD IDOK
  ${EndIf}
  Pop $0
FunctionEnd
