; The Windows installer: Girthminder for one user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Girthminder, with a Start-menu folder (the program, its manual, its data
; folder) and an uninstaller in the list of programs. The data folder (Documents\Girthminder) is
; the launcher's, made on the first start or the first opening of the data folder's entry:
; neither installing, upgrading nor uninstalling ever touches it.
;
; Built by scripts/build-windows:
;   makensis -DVERSION=1.0 -DVERSION4=1.0.0.0 -DSTAGE=<folder with the files> -DSIZE_KB=<installed size>
;            -DICON=<.ico> -DOUTFILE=<.exe> girthminder.nsi

Unicode true
Target amd64-unicode
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "Girthminder"
!define STARTMENU "Girthminder"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Girthminder"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Girthminder"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Girthminder developers, MIT License"
VIAddVersionKey "CompanyName" "${PRODUCT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION} for you alone, in $LOCALAPPDATA\Programs\Girthminder. No administrator rights are needed.$\r$\n$\r$\nThe Start-menu entry keeps your log, diet.dat, in Documents\Girthminder. Installing over an earlier version and uninstalling never touch that folder."
!define MUI_FINISHPAGE_RUN "$INSTDIR\girthminder-start.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} ${VERSION} will be removed from the folder below. Your log, your templates and your reports in Documents\Girthminder stay where they are."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The files, one by one, so that the uninstaller removes exactly these.
Section "Girthminder"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\girthminder.exe"
  File "${STAGE}\girthminder.com"
  File "${STAGE}\girthminder-start.exe"
  File "${STAGE}\manual.htm"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\samples"
  File "${STAGE}\ReportOutter.htm"
  File "${STAGE}\ReportInner.htm"

  ; The Start menu's folder "Girthminder": the program, its manual (the installed page itself, so
  ; that it opens in the default browser) and its data folder, which the launcher makes as it
  ; would to start the program before opening it in Explorer. The shortcuts' working folder is
  ; the install folder; the launcher moves to the data folder.
  ; Earlier installers put a single Girthminder.lnk at the top of the Start menu.
  Delete "$SMPROGRAMS\Girthminder.lnk"
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${STARTMENU}"
  CreateShortcut "$SMPROGRAMS\${STARTMENU}\Girthminder.lnk" "$INSTDIR\girthminder-start.exe" "" \
    "$INSTDIR\girthminder.exe" 0 SW_SHOWNORMAL "" "A log of body measurements"
  CreateShortcut "$SMPROGRAMS\${STARTMENU}\Girthminder manual.lnk" "$INSTDIR\manual.htm" "" "" 0 \
    SW_SHOWNORMAL "" "The Girthminder user manual, in your web browser"
  CreateShortcut "$SMPROGRAMS\${STARTMENU}\Girthminder data folder.lnk" "$INSTDIR\girthminder-start.exe" \
    "--open-data-folder" "$SYSDIR\shell32.dll" 3 SW_SHOWNORMAL "" \
    "Your log, report templates and reports, in Documents\Girthminder"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\girthminder.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Girthminder developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; Only what the installer put there (and the single shortcut of earlier versions); the folders go
; only when they are empty, so a file the user left in the program's folder or put in the Start
; menu's folder stays, and so does the data folder, which is elsewhere.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${STARTMENU}\Girthminder.lnk"
  Delete "$SMPROGRAMS\${STARTMENU}\Girthminder manual.lnk"
  Delete "$SMPROGRAMS\${STARTMENU}\Girthminder data folder.lnk"
  RMDir "$SMPROGRAMS\${STARTMENU}"
  Delete "$SMPROGRAMS\Girthminder.lnk"
  Delete "$INSTDIR\girthminder.exe"
  Delete "$INSTDIR\girthminder.com"
  Delete "$INSTDIR\girthminder-start.exe"
  Delete "$INSTDIR\manual.htm"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\samples\ReportOutter.htm"
  Delete "$INSTDIR\samples\ReportInner.htm"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR\samples"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
