#pragma once
// The template tree as the shell and the motion editor see it.
#include <QString>

class QWidget;
class IVEXMotionEditor;

// Drag format of a template dragged from the tree onto the music timeline: the data is
// the group record stored in the template file after its header, the text is the
// template's name as the tree shows it.
inline QString templateActionMimeType() { return QStringLiteral("TemplateAction"); }

class IDendrix
{
public:
    // Saves the group record as the custom template "name" and frees data with delete[]
    // in every case. False when the name cannot be a template name or the file could not
    // be written; the Custom tab is refilled on success.
    virtual bool AddNewTreeNode(char* data, int len, QString name) = 0;
    virtual bool connect(QWidget* parent) = 0;
    // Deletes the tree widget.
    virtual void disconnect() = 0;
    virtual QWidget* GetWidget() = 0;
    virtual void SetFlowCtrl(IVEXMotionEditor* editor) = 0;
};

// Creates the tree widget without a parent; the shell lays it out in the edit page.
bool CreateDendrixTree(IDendrix** out);
