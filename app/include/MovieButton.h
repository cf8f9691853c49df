#pragma once
// A push button whose icon plays an animation (a GIF file or resource) frame by frame.
#include <QPushButton>
#include <QString>

class QMovie;

class MovieButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MovieButton(QWidget* parent = nullptr);
    ~MovieButton() override;

    // Uses the animation in the file and makes sure it runs; the file that is already set
    // keeps its animation (restarted when it was stopped).
    void setMovie(const QString& file);
    // Starts (true) or stops (false) the current animation; nothing without one.
    void setMovie(bool run);

    QMovie* movie() const { return m_pMovie; }

private slots:
    void onIconChged(int frame);

private:
    QMovie* m_pMovie = nullptr;
    QString m_strMovie;
};
