#pragma once
// The recent-file menu items keep their path as the item's data; the caption shows it with a
// "&" as a "&", not as an access key.
#include <QString>

class QAction;

namespace kestrova {

void setRecentEntry(QAction* item, const QString& path);
QString recentEntry(const QAction* item);

} // namespace kestrova
