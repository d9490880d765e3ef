; Simplified Chinese: the installer's own texts. The pages' standard texts
; come with NSIS's SimpChinese language.

LangString RunNow ${LANG_SIMPCHINESE} "现在运行 ${DISPLAY_NAME}"
LangString ProgramRunning ${LANG_SIMPCHINESE} "${DISPLAY_NAME}正在运行，无法更新：$\r$\n$\r$\n$INSTDIR\${EXE}$\r$\n$\r$\n请先关闭它，再点击“重试”。点击“取消”将退出安装，不做任何更改。"
LangString ProgramRunningUninstall ${LANG_SIMPCHINESE} "${DISPLAY_NAME}正在运行，无法卸载：$\r$\n$\r$\n$INSTDIR\${EXE}$\r$\n$\r$\n请先关闭它，再点击“重试”。点击“取消”将退出卸载，不做任何更改。"
LangString CannotWrite ${LANG_SIMPCHINESE} "无法写入文件夹：$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\n请选择一个您有写入权限的文件夹。"

VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${DISPLAY_NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${COPYRIGHT}"
