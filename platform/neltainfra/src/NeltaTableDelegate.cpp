/*
 * Thin delegate for a table view that passes everything to NeltaDelegate.
 */
#include "NeltaTableDelegate.h"

#include <QTableView>

NeltaTableDelegate::NeltaTableDelegate(QTableView* view, QObject* parent) : NeltaDelegate(view, parent) {}

NeltaTableDelegate::~NeltaTableDelegate() = default;
