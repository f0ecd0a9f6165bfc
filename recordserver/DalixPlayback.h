#pragma once

class QWidget;
class INeltaData;

// Plays one record-file row (an IDalixFileInfoAV) in the modal record-file player; returns when the
// operator closes it.
void PlayRecordFile(QWidget* parent, INeltaData* row);
