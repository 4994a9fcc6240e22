/*
 * Builds the software information box and answers the main window's Help menu. The constructor
 * creates and wires all the widgets, then runs Form_Load, which fills in what depends on the
 * parent and the version. Two lookups, one for a system information program and one for the
 * README, return an empty string when nothing is found, and their callers turn that into a message
 * for the user. The Help handlers show the box, a message or a web page.
 */
#include "app/about.h"

#include "app/form1.h"
#include "app/paths.h"
#include "app/product.h"
#include "app/services.h"
#include "app/namedwidgets.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kestrova {

namespace {
QLabel* aboutLabel(QWidget* parent, const QString& name, const QString& text, long l, long t, long w, long h)
{
    auto* label = placed(new QLabel(text, parent), name, l, t, w, h);
    // The box has a fixed size, so longer texts must wrap inside their label.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName("frmAbout");
    setWindowTitle("Software Information");
    setFixedSize(toPixels(7335), toPixels(4065));

    lblTitle = aboutLabel(this, "lblTitle", programTitle(), 1740, 330, 3885, 480);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    // Starts empty; Form_Load sets the text, so this label must exist before that call.
    lblVersion = aboutLabel(this, "lblVersion", QString(), 1755, 870, 3885, 225);
    lblDescription = aboutLabel(this, "lblDescription",
        "Free updates are available simply by downloading the latest demo from " + kPublisherWebHost
            + ". Questions or comments? Email " + kSupportAddress + ".",
        1740, 1170, 3885, 1170);
    lblDisclaimer = aboutLabel(this, "lblDisclaimer",
        "This program is protected by copyright. It is provided as is, without warranty of any kind.",
        225, 2625, 3870, 825);

    // An etched rule: a grey line with a white one just below it.
    const std::array<std::pair<long, long>, 2> rules{{{105, 2460}, {90, 2445}}};
    // Index 0 is the white line and index 1 the grey one. Both end at 5654: white runs from 105
    // with width 5549, grey from 90 with width 5564. White is 30 high from 2460, grey 15 high from
    // 2445, so grey stops exactly where white begins.
    for (int i = 0; i < 2; ++i) {
        Line1[i] = new QFrame(this);
        Line1[i]->setObjectName(QString("Line1(%1)").arg(i));
        Line1[i]->setAutoFillBackground(true);
        setBackColor(Line1[i], i == 0 ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
        placeTwips(Line1[i], rules[i].first, rules[i].second, 5654 - rules[i].first, 15 * (i == 0 ? 2 : 1));
    }

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    placeTwips(cmdOK, 4245, 2640, 1260, 345);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton("&System Info...", this);
    cmdSysInfo->setObjectName("cmdSysInfo");
    placeTwips(cmdSysInfo, 4260, 3075, 1245, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // Esc closes through reject(), which only hides the box, as OK does.
    Form_Load();
}

void frmAbout::Form_Load()
{
    // Without a parent the box keeps the default window icon.
    if (parentWidget())
        setWindowIcon(parentWidget()->windowIcon());
    lblVersion->setText(versionText());
}

// Hiding a dialog also ends its exec() loop, so About_Click returns while the box itself stays
// alive.
void frmAbout::cmdOK_Click() { hide(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

QString systemInformationProgram()
{
    // The order is the preference: the first tool found wins, even if several are installed.
    for (const char* name : {"hardinfo", "gnome-system-monitor", "ksysguard"}) {
        const QString found = findTool(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

void frmAbout::StartSysInfo()
{
    const QString program = systemInformationProgram();
    // An empty name is never started; not found and failed to start give the same message.
    if (program.isEmpty() || !startProgram(program))
        MsgBox("System Information Is Unavailable At This Time", vbOKOnly, productCaption(), this);
}

QString documentationFile(const QString& programFolder)
{
    // Tried in order, relative to the program's folder: for /opt/k/bin the second place gives
    // /opt/k/README.md once cleanPath has folded the "..".
    for (const char* place : {"README.md", "../README.md", "../share/doc/kestrova/README.md"}) {
        const QFileInfo file(QDir(programFolder).filePath(place));
        // A folder of that name doesn't count.
        if (file.isFile())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return QString();
}

// An empty `documentation` means none was found; only then does `programFolder` appear in the
// text.
QString helpMessageText(const QString& documentation, const QString& programFolder)
{
    const QString where = documentation.isEmpty()
        ? "No documentation for this program (README.md) was found beside it in " + programFolder + "."
        : "You will find the documentation for this program in " + documentation + ".";
    return where + " If you purchased the Download Version you need to download and install the User Guide "
                   "from our download page.";
}

// ----- The Help menu of the main window --------------------------------------------------------

void form1::About_Click() { aboutForm()->exec(); }

// Opens no page: it only tells the user where the documentation is.
void form1::visit_Click()
{
    MsgBox(helpMessageText(documentationFile(execpath), execpath), vbOKOnly, "Kestrova!", this);
}

void form1::visitwebsite_Click() { OpenWebpage("http://" + kPublisherWebHost); }

void form1::visitVendor_Click()
{
    // The vendor link is outside text: it opens only as an http or https address.
    if (!vendorLink.isEmpty())
        OpenWebpage("http://" + vendorLink);
}

bool form1::OpenWebpage(const QString& address) { return openWebAddress(address); }

} // namespace kestrova
