#pragma once
// Starting a program with an argument that is not text: QProcess passes its arguments as UTF-8,
// so a file name that is not valid UTF-8 goes through the shell, which makes it from octal escapes.
#include <QProcess>
#include <QStringList>

namespace kestrova::test {

// Starts `program` with `arguments` and then `lastArgument`, byte for byte.
inline void startWithBytes(QProcess& process, const QString& program, const QStringList& arguments,
                           const QByteArray& lastArgument)
{
    QString escaped;
    for (const char byte : lastArgument)
        escaped += QString("\\%1").arg(uint(uchar(byte)), 3, 8, QChar('0'));
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTROVA_LAST_ARGUMENT", escaped);
    process.setProcessEnvironment(environment);
    process.start("/bin/sh", QStringList{"-c", R"sh(exec "$@" "$(printf "$KESTROVA_LAST_ARGUMENT")")sh", "sh", program}
                                 + arguments);
}

} // namespace kestrova::test
