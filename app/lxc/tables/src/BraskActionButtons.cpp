/*
 * Builds one ActionInfo per picture name, under the resource folder and in the given order, so
 * each button's index in the vector matches its picture's place in the list.
 */
#include "BraskActionButtons.h"

namespace BraskActionButtons
{

std::vector<ActionInfo> Make(std::initializer_list<const char*> pictures)
{
    std::vector<ActionInfo> buttons;
    for (const char* picture : pictures)
        buttons.emplace_back(QStringLiteral(":res/default/image/remotecfg/") + QLatin1String(picture), QString(),
                             QString(), QPixmap(), QPixmap(), QPixmap(), 20, 1, 4, false, -1, false, false, QString());
    return buttons;
}

} // namespace BraskActionButtons
