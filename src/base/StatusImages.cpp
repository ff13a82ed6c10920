#include "base/StatusImages.h"

#include <algorithm>
#include <array>

#include "base/AppLook.h"

namespace {

// Made once and never destroyed: a pixmap must not outlive the application
// object, which static destruction would make it do.
const QIcon* SmallIcon(const char* file) {
    return new QIcon(PictureIcon(QLatin1String(file), {16, 32}));
}

}  // namespace

const QIcon& StatusIcon(int index) {
    // The question mark stands bare on the list's ground: lighter on a dark one.
    static const auto* icons = new std::array<const QIcon*, 4>{
        SmallIcon(":/icons/status-running.svg"), SmallIcon(":/icons/status-stopped.svg"),
        SmallIcon(":/icons/status-unknown.svg"), SmallIcon(":/icons/status-unknown-dark.svg")};
    const int at = std::clamp(index, 0, 2);
    return *(*icons)[size_t(at == 2 && DarkPaletteInUse() ? 3 : at)];
}

const QIcon& BusyIcon() {
    static const QIcon* icon = SmallIcon(":/icons/busy.svg");
    return *icon;
}
