#pragma once

#include <QChar>
#include <QString>

class frmDrive;

// The drive information dialog's names and space figures.
namespace modInfo {
// The computer's name, or the untouched fill of 255 characters (code 255 each) when it could not
// be read; the dialog turns that fill into "Computer Name not detected".
[[nodiscard]] QString LocalComputerName();
// The same for the effective user's login name ("Username not detected").
[[nodiscard]] QString CurrentUserName();

// The length of the fill the name functions leave when a name cannot be read.
constexpr int nameBufferLength = 255;

// A byte count as the dialog writes it: "999.00bytes", "1,000.00kb", "1.00mg" (two decimals,
// the user's separators and grouping, no blank before the unit, no unit above "mg").
[[nodiscard]] QString SpaceText(double bytes);

// What the space boxes and tool tips read when a drive cannot report its space or its share.
[[nodiscard]] QString notAvailableText();

// Fills the dialog's free, used and total boxes and both bars with their tool tips for a drive.
// A drive that cannot report its space shows "Not available" in the boxes and tool tips with
// empty bars; one that reports a total of 0 shows its figures ("0.00bytes") with empty bars.
void ShowDriveSpace(frmDrive& dialog, QChar drive);
}  // namespace modInfo
