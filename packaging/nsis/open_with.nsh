; identstrip in Explorer's "Open with" list of .txa and .txd files, beside
; whatever program opens them by default, which stays the default: the
; extensions name identstrip's file type among their OpenWithProgids, and
; Applications\identstrip.exe says which types it opens and how. Everything is
; written under the mode's Software\Classes (HKCU or HKLM) and taken away on
; uninstall; an extension key is deleted only if nothing else is left in it.
; On 64-bit Windows they go into the registry's 64-bit view, which Explorer
; reads, rather than the 32-bit view this 32-bit setup program would see.
!include x64.nsh
!macro IdentstripClassesView
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend
!define IDENTSTRIP_PROGID "identstrip.ClarionExport"
!define IDENTSTRIP_APPLICATION "Software\Classes\Applications\identstrip.exe"
!define IDENTSTRIP_OPEN '"$INSTDIR\bin\identstrip.exe" "%1"'
; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
!define IDENTSTRIP_ASSOCIATIONS_CHANGED \
  "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'"

!macro IdentstripOpenWithExtension EXTENSION
  WriteRegNone SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${IDENTSTRIP_PROGID}"
  WriteRegStr SHCTX "${IDENTSTRIP_APPLICATION}\SupportedTypes" "${EXTENSION}" ""
!macroend

!macro IdentstripForgetExtension EXTENSION
  DeleteRegValue SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${IDENTSTRIP_PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}"
!macroend

!macro IdentstripRegisterOpenWith
  !insertmacro IdentstripClassesView
  WriteRegStr SHCTX "Software\Classes\${IDENTSTRIP_PROGID}" "" "Clarion text export"
  WriteRegStr SHCTX "Software\Classes\${IDENTSTRIP_PROGID}\DefaultIcon" "" "$INSTDIR\bin\identstrip.exe,0"
  WriteRegStr SHCTX "Software\Classes\${IDENTSTRIP_PROGID}\shell\open\command" "" '${IDENTSTRIP_OPEN}'
  WriteRegStr SHCTX "${IDENTSTRIP_APPLICATION}" "FriendlyAppName" "identstrip"
  WriteRegStr SHCTX "${IDENTSTRIP_APPLICATION}\shell\open\command" "" '${IDENTSTRIP_OPEN}'
  !insertmacro IdentstripOpenWithExtension ".txa"
  !insertmacro IdentstripOpenWithExtension ".txd"
  SetRegView default
  ${IDENTSTRIP_ASSOCIATIONS_CHANGED}
!macroend

!macro IdentstripUnregisterOpenWith
  !insertmacro IdentstripClassesView
  !insertmacro IdentstripForgetExtension ".txa"
  !insertmacro IdentstripForgetExtension ".txd"
  DeleteRegKey SHCTX "Software\Classes\${IDENTSTRIP_PROGID}"
  DeleteRegKey SHCTX "${IDENTSTRIP_APPLICATION}"
  SetRegView default
  ${IDENTSTRIP_ASSOCIATIONS_CHANGED}
!macroend
