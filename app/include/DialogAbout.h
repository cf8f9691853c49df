#pragma once
// The About dialog: the program's icon, its version line, the maker's web address and the
// bundle's information string, with a Close button. The main window makes a new one, not
// modal, for each About command; it stays the window's child after it is closed.
#include <QDialog>

class Ui_DialogAbout;

class DialogAbout : public QDialog
{
    Q_OBJECT
public:
    explicit DialogAbout(QWidget* parent = nullptr);
    ~DialogAbout() override;

    // Where the next dialogs read from (tests point them at fixtures): the program whose
    // bundle "Info.plist" gives the version, and the icon file. Empty: this executable and
    // "Nelvotron.icns" of the resource folder.
    static void setSources(const QString& programPath, const QString& iconPath);

private slots:
    void onCloseDlgClicked();
    void loadInfo();

private:
    Ui_DialogAbout* ui = nullptr;
};
