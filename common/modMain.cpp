#include "modMain.h"

namespace modMain {

QString NormalizeFolderPath(const QString& text) {
    QString path = text;
    path.replace('/', '\\');
    if (!path.endsWith('\\'))
        path += '\\';
    path[0] = path.at(0).toUpper();
    return path;
}

}  // namespace modMain
