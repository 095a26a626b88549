#include "mainwindow/screenreader.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace mainwindow {

namespace {

constexpr char announcerName[] = "ansage";

class AnnouncementAccessible : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(QObject *announcer) : QAccessibleObject(announcer) {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? object()->property("sentence").toString() : QString();
    }
    QAccessible::State state() const override
    {
        // Never drawn, so nothing to point at or to find on the screen.
        QAccessible::State s;
        s.invisible = true;
        return s;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

} // namespace

std::function<void(QObject *)> testing::announcerShown;

void Announcer::announce(const QString &sentence)
{
    if (!m_announcer) {
        m_announcer = new QObject(&m_window);
        m_announcer->setObjectName(QLatin1String(announcerName));
        // Registered at once, so that the bridge finds it as this object's
        // interface; it goes when the object goes.
        QAccessible::registerAccessibleInterface(new AnnouncementAccessible(m_announcer));
    }
    m_announcer->setProperty("sentence", sentence);
    QAccessibleEvent shown(m_announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    if (testing::announcerShown)
        testing::announcerShown(m_announcer);
}

} // namespace mainwindow
