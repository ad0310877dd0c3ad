#pragma once

class QFileDialog;

// The toolkit's own file dialog sizes its columns for short texts ("128.88 GB"); the sizes
// and dates of today's files did not fit and showed cut. Each column but the name then takes
// the width its texts need, and the name the width they leave.
namespace file_dialog_columns {

void Fit(QFileDialog& dialog);

} // namespace file_dialog_columns
