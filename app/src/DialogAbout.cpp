#include "DialogAbout.h"

#include "CConfigs.h"
#include "CIniConfig.h"
#include "Util.h"
#include "ui_DialogAbout.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

namespace {

// The maker's web address: a setting, with the deployment's default.
const char* const kCompanyAddressKey = "About/companyAddress";

struct Sources
{
    QString programPath;
    QString iconPath;
};

Sources& sources()
{
    static Sources paths;
    return paths;
}

QString companyAddress()
{
    CIniConfig* config = CIniConfig::getInstance();
    const QString stored = config->storedValue(QLatin1String(kCompanyAddressKey));
    return stored.isEmpty() ? config->defaultValue(QLatin1String(kCompanyAddressKey)) : stored;
}

} // namespace

DialogAbout::DialogAbout(QWidget* parent)
    : QDialog(parent),
      ui(new Ui_DialogAbout)
{
    ui->setupUi(this);
    connect(ui->pBClose, &QPushButton::clicked, this, &DialogAbout::onCloseDlgClicked);
    loadInfo();
}

DialogAbout::~DialogAbout()
{
    delete ui;
}

void DialogAbout::setSources(const QString& programPath, const QString& iconPath)
{
    sources() = {programPath, iconPath};
}

void DialogAbout::onCloseDlgClicked()
{
    close();
}

void DialogAbout::loadInfo()
{
    // The icon unscaled; a missing or unreadable file leaves the label empty (its
    // placeholder text goes as well).
    const QString iconPath = sources().iconPath.isEmpty()
        ? CConfigs::getLocalResPath(QStringLiteral("Nelvotron.icns"))
        : sources().iconPath;
    const QImage icon(iconPath);
    ui->IconLable->setGeometry(0, 0, 500, 500);
    ui->IconLable->setPixmap(QPixmap::fromImage(icon));

    // Without a readable bundle the fields stay empty and the dialog opens all the same.
    FILEVERINFO info;
    const QString program = sources().programPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                            : sources().programPath;
    CUtil::GetFileVersion(QDir::toNativeSeparators(program), info);

    ui->label_appname->setText(info.strLegalCopyright + QLatin1Char(' ') + info.strProductVersion);
    ui->label_version->hide();
    ui->label_company->setText(companyAddress());
    ui->label_copyright->setText(info.strFileVersion);
}
