#pragma once
// Upload step 1: the robot action file (".hts") and, optionally, its music (".mp3").
//
// "Next" copies both into the temporary folder under one new name, the current time in
// milliseconds, packs the copies into "<id>.zip", starts the package's upload through
// g_actupdatemgr and hands over to step 2 (WidgetUpload) with a proposed title. The id is
// the share's action id: every upload of step 2 carries it. The main window builds both
// steps once, sets the two cross pointers, and starts a share with ClearContents(),
// setSchemId() and show().
//
// The package stays in the temporary folder while the share runs; it is deleted when the
// dialog is shown again with a package held (coming back from step 2) and when the share
// ends (ClearContents).
#include "VEXActionLibGlobal.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class Ui_WidgetUploadAddAction;

class VEXACTIONLIB_EXPORT WidgetUploadAddAction : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetUploadAddAction(QWidget* parent = nullptr);
    ~WidgetUploadAddAction() override;

    // Empties both file fields, the chosen files and the package (the package file is
    // deleted), the percentage and the scheme id. The package request id stays, so that
    // the next "Next" cancels an upload still running.
    void ClearContents();
    // The promotion scheme the share joins; -1 for none.
    void setSchemId(int nSchemId);

    // The share id: the package's file name up to its last dot; 0 with no package.
    qint64 getActionID() const;
    // Running time of the chosen action file in whole seconds: 0 when it cannot be read,
    // -1 when it is too short to carry one.
    qint64 getActTotalTime() const;
    QString getZipPath();

    // The step-2 dialog (a WidgetUpload), set by the main window; not owned.
    QWidget* m_pWidgetUpload = nullptr;
    // Highest percentage reported for the current package upload; step 2 waits for 100.
    int m_nUploadPercent = 0;

protected:
    virtual void setDefaultStyle();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onactsel_clicked();
    void onaudiosel_clicked();
    void onnextstep_clicked();
    void OnUploadProgress(QString sRequestType, int nRequestID, qlonglong nActionID, qlonglong bytesUploaded,
                          qlonglong bytesTotal);
    void onClose();

private:
    // Deletes the package file held, if any, and forgets it.
    void discardPackage();
    void warn(const QString& text);

    QPoint m_dragOffset{-1, -1};
    int m_nSchemId = -1;
    QString m_actionFile;
    QString m_audioFile;
    QString m_zipPath;
    int m_nPackageRequestId = -1;
    Ui_WidgetUploadAddAction* m_ui = nullptr;
};
