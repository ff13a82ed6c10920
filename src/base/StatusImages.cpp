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
    static const auto* icons = new std::array<const QIcon*, 3>{
        SmallIcon(":/icons/status-running.svg"), SmallIcon(":/icons/status-stopped.svg"),
        SmallIcon(":/icons/status-unknown.svg")};
    return *(*icons)[size_t(std::clamp(index, 0, 2))];
}

const QIcon& BusyIcon() {
    static const QIcon* icon = SmallIcon(":/icons/busy.svg");
    return *icon;
}
