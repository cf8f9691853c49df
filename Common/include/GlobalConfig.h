#pragma once
// The configuration globals of a deliverable (each deliverable has its own set), filled
// from the in-house INI settings by LoadConfig, and the user's language choice.

#include <QString>

extern QString g_sActPath;                   // local action-library folder
extern QString g_sServer;                    // web-service base address, no trailing slash
extern QString g_sUpdateURL;                 // g_sServer + "/vex" + "/version/verify/"
extern QString g_sDownloadedActInfoXMLPath;  // g_sActPath + separator + "downloadedinfo.xml"
extern QString g_sDownloadingActInfoXMLPath; // g_sActPath + separator + "downloadinginfo.xml"
extern bool g_bIsRecordLogValue;
extern int g_nBigFrameDelay;
extern int g_nSmallFrameDelay;

// Fills the globals. A missing action folder or server address is replaced by its default
// (the local action-library folder; the deployment's default address) and stored back, so
// the next start finds it stored.
void LoadConfig();

// The language stored in "settings.ini" of the user configuration folder ("zh_CN" or
// "en"), or the system locale's name when none is stored. Read anew at every call.
QString getUserLanguage();
