/*
 * Maps a page-list row to its page widget on the form, by a fixed row order.
 */
#include "SysConfigForm.h"

#include <iterator>

QWidget* SysConfigForm::PageWidget(int row) const
{
    // Indexed by list row, not by SysConfigPageType value.
    const QWidget* const pages[] = {CommonOption, FileSaveOption, PreviewOption, VideoOption,
                                    AlarmOption,  ToolbarOption,  EmailOption};
    return row >= 0 && row < int(std::size(pages)) ? const_cast<QWidget*>(pages[row]) : nullptr;
}
