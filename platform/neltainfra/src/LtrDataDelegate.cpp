/*
 * Shows each item's display text through LtrData so it reads left-to-right under a right-to-left
 * layout.
 */
#include "LtrDataDelegate.h"

#include "LtrRun.h"

namespace INFRA
{

void LtrDataDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = LtrData(option->text, option->direction);
}

} // namespace INFRA
