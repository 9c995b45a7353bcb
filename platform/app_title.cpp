/*
 * Turns the path of the running program into a title by trimming and recasing its file name.
 */
#include "app_title.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace gaunt::platform {

QString ApplicationTitleFromPath(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    // A leading dot leaves an empty title.
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ApplicationTitle() {
    QString path = QCoreApplication::applicationFilePath();
    // The first argument serves only when Qt reports no path.
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty()) path = QCoreApplication::arguments().constFirst();
    return ApplicationTitleFromPath(path);
}

}  // namespace gaunt::platform
