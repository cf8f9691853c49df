#pragma once
// The Save As dialog: the user names the project and picks its folder, then saves it there
// ("Save to local") or saves it and uploads it to the online library as a new action of the
// logged-in user ("Save and upload"). Its static saveFile is the one road by which the
// program writes a project: every save, Save As and the close prompt go through it.
//
// The dialog edits the main window's project record in place; Cancel, the title bar's close,
// Escape and the window's close put the record back as it was when the dialog opened. The
// save buttons close it through accept, which keeps what they saved into the record.
//
// An upload answers after exec() has returned: the dialog follows the hub's progress and
// answer and the 15,000 ms time-out while an upload it started is open. Its owner hands it
// over with releaseWhenIdle(), and it deletes itself once no upload can report any more.
#include "CVEXDialog.h"
#include "SFileSaveAsDatas.h"

#include <QList>
#include <QString>

class IVEXMotionEditor;
class QResizeEvent;
class Ui_CFilesSaveAsUI;

class CFilesSaveAsUI : public CVEXDialog
{
    Q_OBJECT
public:
    // Milliseconds an upload may take before the dialog reports it failed.
    static const int kUploadTimeoutMs = 15000;

    CFilesSaveAsUI(SFileSaveAsDatas* datas, QWidget* parent);
    ~CFilesSaveAsUI() override;

    void setIVEXMotionEditor(IVEXMotionEditor* editor);

    // Writes the editor's project as "<path>/<name>.aesx" and copies the music folder's one
    // ".mp3" beside it as "<name>.mp3". The record's music path becomes that copy, or empty
    // when the folder holds no single ".mp3". False, with nothing written, when there is no
    // editor or it gives no data, and false when the project file or the music cannot be
    // written: then a file already there keeps its old content and error (when given)
    // receives the system's reason.
    static bool saveFile(IVEXMotionEditor* editor, SFileSaveAsDatas& datas, QString* error = nullptr);
    // The files a save of the record writes: "<path>/<name>.aesx", the music beside it
    // ("<name>.mp3") and the robot file of an upload ("<name>.hts").
    static QString projectFile(const SFileSaveAsDatas& datas);
    static QString musicBesideProject(const SFileSaveAsDatas& datas);
    static QString robotFileBesideProject(const SFileSaveAsDatas& datas);
    // The music a save copies beside the project: the music folder's one ".mp3", or ""
    // when it holds none or several.
    static QString musicToSave();
    // A failure message with the reason that saveFile gave on a line of its own.
    static QString withReason(const QString& text, const QString& reason);

    // Whether a press of either save button wrote the project file.
    bool hasSaved() const { return m_bSaved; }
    // Whether an upload was started and has not been answered yet.
    bool isUploadOpen() const { return m_bUploadOpen; }
    // The hub's id of the last upload request (-1 before the first).
    int uploadRequestId() const { return m_nRequestID; }
    // The owner is done with the dialog (after exec): it forgets the record and the editor
    // and deletes itself now, or after the answer of the upload that is still open.
    void releaseWhenIdle();

protected slots:
    void OnUploadProgress(QString sRequestType, int nRequestID, qlonglong nActionID,
                          qlonglong bytesUploaded, qlonglong bytesTotal);
    void OnUploadResponse(const QString& sRequestType, int nRequestID, qlonglong nActionID,
                          const QByteArray& bytesData);
    void onTimerout(int nTimerID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Every way of closing the dialog without a save ends here (QDialog sends Escape and the
    // window's close to it): the record is given back.
    void reject() override;

private slots:
    void onFilePathClicked();
    void onSaveAndUpLoadClicked();
    void onSaveLocalClicked();
    void onCancelClicked();

private:
    void initUI(SFileSaveAsDatas datas);
    void saveData();
    bool showMessageIfEmpty();
    // Asks before the save replaces a file that exists: the project, the music copied
    // beside it and, with withRobotFile (an upload), the robot file; true to go on.
    bool saveFileWhenExist(bool withRobotFile);
    bool runInputChecks(bool withRobotFile);
    void showMessageUploadResult(bool success);
    // Gathers, packs and sends the project; false (nothing sent) when a step fails.
    bool startUpload();
    void endUpload(bool success);

    Ui_CFilesSaveAsUI* ui = nullptr;
    IVEXMotionEditor* m_pMotionEditor = nullptr;
    SFileSaveAsDatas* m_pDatas = nullptr;
    SFileSaveAsDatas m_backupDatas;
    QList<QString> m_listFiles;
    int m_nRequestID = -1;
    int m_nMaxPercent = 0;
    bool m_bSaved = false;
    bool m_bUploadOpen = false;
    bool m_bReleased = false;
};
