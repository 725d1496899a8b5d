; For whom identstrip is installed: the current user by default, with no
; administrator rights (the user's local programs folder, HKCU), or everyone on
; the computer when asked by /AllUsers or on the options page (Program Files,
; HKLM, the system PATH). /CurrentUser asks for the default. Without either, a
; reinstall or upgrade keeps the choice of the install it replaces.
; A choice of everyone made without administrator rights starts the program
; again, elevated, with /AllUsers.
!include LogicLib.nsh
!include FileFunc.nsh

Var AllUsers        ; 1: everyone, 0: the current user
Var ModeFromCommand ; 1: /AllUsers or /CurrentUser was given

; Sets AllUsers from the command line; ModeFromCommand says whether it did.
!macro IdentstripModeFromCommandLine UN
Function ${UN}IdentstripModeFromCommandLine
  Push $0
  Push $1
  StrCpy $ModeFromCommand 1
  ${${UN}GetParameters} $0
  ClearErrors
  ${${UN}GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${Else}
    ClearErrors
    ${${UN}GetOptions} $0 "/CurrentUser" $1
    ${IfNot} ${Errors}
      StrCpy $AllUsers 0
    ${Else}
      StrCpy $ModeFromCommand 0
      StrCpy $AllUsers 0
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro IdentstripModeFromCommandLine ""
!insertmacro IdentstripModeFromCommandLine "un."

; Makes sure that an install for everyone runs with administrator rights:
; returns at once when it does, or when the install is for the current user;
; otherwise runs this program again elevated, with the same command line and
; /AllUsers, and quits when that has finished. Leaves "0" on the stack when
; elevation was refused, so the caller can offer the choice again.
!macro IdentstripElevate UN
Function ${UN}IdentstripElevate
  Push $0
  Push $1
  StrCpy $1 1
  ${If} $AllUsers == 1
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      ${${UN}GetParameters} $0
      ClearErrors
      ${${UN}GetOptions} $0 "/Elevated" $1
      ${IfNot} ${Errors}
        MessageBox MB_OK|MB_ICONSTOP \
          "identstrip for everyone on this computer is installed and removed with administrator rights only." \
          /SD IDOK
        Quit
      ${EndIf}
      !ifdef __UNINSTALL__
        ; The uninstaller runs from a copy of itself, told where it belongs
        ; by _?=, which must come last.
        StrCpy $0 ""
        ${If} ${Silent}
          StrCpy $0 "/S "
        ${EndIf}
        ExecShellWait "runas" "$EXEPATH" "/AllUsers /Elevated $0_?=$INSTDIR"
      !else
        ExecShellWait "runas" "$EXEPATH" "/AllUsers /Elevated $0"
      !endif
      ${If} ${Errors}
        StrCpy $1 0
      ${Else}
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro IdentstripElevate ""
!insertmacro IdentstripElevate "un."

; The registry, shell folders and default folder of the chosen mode.
!macro IdentstripApplyMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend
