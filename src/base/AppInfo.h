#pragma once

#include <QString>

// "Quorvane": caption of every box, tooltip of the tray icon.
QString AppTitle();
// The maker's web address (a build-time setting).
QString MakerUrl();
QString AppVersion();
