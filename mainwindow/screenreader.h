#pragma once
// Tells a screen reader what a command did, in one sentence, without a
// control on screen and without moving the focus. The sentence is the name
// of an object of the notification role that belongs to the window and is
// reported as shown again each time: Orca speaks a notification once when
// it is shown. (Qt sends name and description changes without the new
// text, so Orca cannot speak those.)

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace mainwindow {

class Announcer {
public:
    explicit Announcer(QWidget &window) : m_window(window) {}
    void announce(const QString &sentence);

private:
    QWidget &m_window;
    // The object whose name is the sentence: a child of the window, made
    // at the first sentence.
    QObject *m_announcer = nullptr;
};

namespace testing {
// Called with the object whose show event was sent, each time one is.
// (The offscreen platform a test runs on has no accessibility bridge to
// receive the event.)
extern std::function<void(QObject *announcer)> announcerShown;
} // namespace testing

} // namespace mainwindow
