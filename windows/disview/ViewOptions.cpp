/*
 * Each View menu option is read or written as a boolean setting under its item's key, through the
 * member pointer that item carries; an unset key reads as off.
 */
#include "windows/disview/ViewOptions.h"

#include "gui/Settings.h"

namespace kelpo {

TDecodingOptions RememberedDecodingOptions() {
    TDecodingOptions options;
    for (const TViewOptionItem& item : ViewOptionItems)
        options.*item.Flag = ReadSetting(QLatin1String(item.SettingKey), false);
    return options;
}

void RememberDecodingOptions(const TDecodingOptions& options) {
    for (const TViewOptionItem& item : ViewOptionItems)
        WriteSetting(QLatin1String(item.SettingKey), options.*item.Flag);
}

} // namespace kelpo
