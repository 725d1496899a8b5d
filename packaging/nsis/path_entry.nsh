; The programs' folder on the PATH, judged by the registry value alone: the
; setup program's own environment may still hold a folder that an earlier
; uninstall took out of the registry, so it says nothing about what the next
; program started will see. Install and reinstall leave the folder in the value
; exactly once; uninstall takes it out, and deletes the value if nothing else
; was in it.
!include LogicLib.nsh
!include WinMessages.nsh
!include path_guard.nsh

!define IDENTSTRIP_USER_ENV 'HKCU "Environment"'
!define IDENTSTRIP_SYSTEM_ENV 'HKLM "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"'

; IdentstripPathWithout: PATH and FOLDER on the stack (FOLDER on top); leaves
; PATH without its entries that name FOLDER (with or without a trailing
; backslash, in any case, written out or with variables) and, on top, how many
; there were. Every other entry stays as it was.
!macro IdentstripPathWithout UN
Function ${UN}IdentstripPathWithout
  Exch $1
  Exch
  Exch $0
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $2 ""  ; what is kept
  StrCpy $3 ""  ; the entry being read
  StrCpy $4 0   ; where in PATH
  StrCpy $6 0   ; entries left out
  StrCpy $7 1   ; nothing kept yet
  ${Do}
    StrCpy $5 $0 1 $4
    ${If} $5 == ";"
    ${OrIf} $5 == ""
      ExpandEnvStrings $5 $3
      ${If} $5 == $1
      ${OrIf} $5 == "$1\"
        IntOp $6 $6 + 1
      ${ElseIf} $7 == 1
        StrCpy $2 $3
        StrCpy $7 0
      ${Else}
        StrCpy $2 "$2;$3"
      ${EndIf}
      StrCpy $5 $0 1 $4
      ${If} $5 == ""
        ${Break}
      ${EndIf}
      StrCpy $3 ""
    ${Else}
      StrCpy $3 "$3$5"
    ${EndIf}
    IntOp $4 $4 + 1
  ${Loop}
  StrCpy $0 $2
  StrCpy $1 $6
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Exch $1
  Exch
  Exch $0
  Exch
FunctionEnd
!macroend
!insertmacro IdentstripPathWithout ""
!insertmacro IdentstripPathWithout "un."

; Puts FOLDER into the PATH value of ROOT\KEY unless it is there already; a
; folder there more than once is left there once.
!macro IdentstripAddToPath ROOT KEY FOLDER
  !insertmacro IdentstripPathFits ${ROOT} "${KEY}" "${FOLDER}"
  Pop $0
  ${If} $0 == 0
    Call IdentstripPathTooLong
  ${Else}
    ReadRegStr $0 ${ROOT} "${KEY}" "PATH"
    Push $0
    Push "${FOLDER}"
    Call IdentstripPathWithout
    Pop $1
    Pop $0
    ${If} $1 != 1
      ${If} $0 == ""
        StrCpy $0 "${FOLDER}"
      ${Else}
        StrCpy $0 "$0;${FOLDER}"
      ${EndIf}
      WriteRegExpandStr ${ROOT} "${KEY}" "PATH" $0
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
!macroend

; Takes FOLDER out of the PATH value of ROOT\KEY; a value left empty goes.
!macro IdentstripRemoveFromPath ROOT KEY FOLDER
  !insertmacro IdentstripPathFits ${ROOT} "${KEY}" ""
  Pop $0
  ${If} $0 == 0
    DetailPrint "The PATH is too long to be changed safely; it was left as it was."
  ${Else}
    ClearErrors
    ReadRegStr $0 ${ROOT} "${KEY}" "PATH"
    ${IfNot} ${Errors}
      Push $0
      Push "${FOLDER}"
      Call un.IdentstripPathWithout
      Pop $1
      Pop $0
      ${If} $1 > 0
        ${If} $0 == ""
          DeleteRegValue ${ROOT} "${KEY}" "PATH"
        ${Else}
          WriteRegExpandStr ${ROOT} "${KEY}" "PATH" $0
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend
