; The setup program edits the PATH in strings of at most NSIS_MAX_STRLEN (1024)
; characters: a longer value cannot even be read, and one that only just fits
; would be cut when the folder is appended. Such a PATH is left as it was, and
; the user is told (also by a silent install, which the message does not stop).
; A PATH that is missing or empty fits: the folder becomes the whole of it.
!include LogicLib.nsh

; Leaves "1" on the stack when the PATH value of ROOT\KEY, with FOLDER
; appended, fits into NSIS's strings, "0" when it does not.
!macro IdentstripPathFits ROOT KEY FOLDER
  Push $0
  Push $1
  Push $2
  StrCpy $2 1
  ClearErrors
  ReadRegStr $0 ${ROOT} "${KEY}" "PATH"
  ${If} ${Errors}
    ; No PATH value (fine), or one too long to read, or not a string.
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
    StrLen $0 "$0;${FOLDER}"
    ${If} $0 >= ${NSIS_MAX_STRLEN}
      StrCpy $2 0
    ${EndIf}
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
!macroend

Function IdentstripPathTooLong
  DetailPrint "The PATH is too long to be changed safely; it was left as it was."
  MessageBox MB_OK|MB_ICONEXCLAMATION \
    "Your PATH is too long for the setup program to change it safely, so it was left as it was.$\r$\nAdd $INSTDIR\bin to it yourself to run identstrip-cli from anywhere." \
    /SD IDOK
FunctionEnd
