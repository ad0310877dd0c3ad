#pragma once

class QMdiArea;

// The minimised child windows of a multiple-document area, as the Window menu's "Arrange
// Icons" lays them out in both programs.
namespace mdi_icons {

// Lays the minimised windows in rows along the bottom of the area, from the left in the order
// they were made; a row that would run past the right edge starts a new one above it.
void Arrange(QMdiArea& area);

} // namespace mdi_icons
