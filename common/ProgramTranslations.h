#pragma once

#include <QLocale>
#include <QStringList>

// The translators of a program: Qt's own texts (standard buttons, the file dialog, the editor's
// and the web view's menus) from the system's Qt translations, and the program's texts from
// foldertrek_<locale>.qm beside the program, each for the given locale. Installing again
// replaces the translators installed before; a catalog missing for the locale is left out, and
// the texts then stay as written, but for the texts with a count (plural messages): their
// English forms are built into the program and installed under every locale, beneath the rest.
namespace ProgramTranslations {

// Qt's catalogs the programs use; each is looked up as <name>_<locale>.qm.
QStringList qtCatalogs();
// Where the program's own .qm files are looked for: share/foldertrek/translations beside bin/.
QString programTranslationsFolder();
// Returns the catalogs that were found and installed, Qt's first (the built-in English forms
// are not named).
QStringList install(const QLocale& locale = QLocale());

}  // namespace ProgramTranslations
