/*
 * A combo box whose popup list is shown in a QListView.
 */
#include "ComboBox.h"

#include <QListView>

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setView(new QListView(this));
}

ComboBox::~ComboBox() = default;
