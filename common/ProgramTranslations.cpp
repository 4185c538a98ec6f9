#include "ProgramTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<QTranslator>>& installed() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

bool installOne(const QLocale& locale, const QString& catalog, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, catalog, QStringLiteral("_"), folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed().push_back(std::move(translator));
    return true;
}

}  // namespace

namespace ProgramTranslations {

QStringList qtCatalogs() {
    return {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")};
}

QString programTranslationsFolder() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../share/foldertrek/translations"));
}

QStringList install(const QLocale& locale) {
    for (const auto& translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
    // English's forms of the plural messages under every language, built into the program:
    // the catalogues installed after it come first where they have a text.
    installOne(QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("foldertrek"),
               QStringLiteral(":/translations"));
    QStringList found;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& catalog : qtCatalogs()) {
        if (installOne(locale, catalog, qtFolder))
            found << catalog;
    }
    if (installOne(locale, QStringLiteral("foldertrek"), programTranslationsFolder()))
        found << QStringLiteral("foldertrek");
    return found;
}

}  // namespace ProgramTranslations
