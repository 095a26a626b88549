#include "support/boxanswerer.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMetaEnum>
#include <QTest>
#include <QWindow>

BoxAnswerer::BoxAnswerer(QList<QMessageBox::StandardButton> answers) : m_answers(std::move(answers))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

BoxAnswerer::~BoxAnswerer() = default;

// The button Return presses: the one the box was given as its default, or
// else the one the dialog made its default when it was shown.
static QAbstractButton *defaultButton(QMessageBox *box)
{
    if (box->defaultButton())
        return box->defaultButton();
    for (QAbstractButton *b : box->buttons()) {
        auto *push = qobject_cast<QPushButton *>(b);
        if (push && push->isDefault())
            return push;
    }
    return nullptr;
}

void BoxAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("answered").toBool())
        return;
    box->setProperty("answered", true);
    SeenBox s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.icon = box->icon();
    s.buttons = box->standardButtons();
    if (box->defaultButton())
        s.defaultButton = box->standardButton(box->defaultButton());
    for (QAbstractButton *b : box->buttons())
        s.buttonTexts << b->text();
    s.parent = box->parentWidget();
    if (s.parent) {
        QWidget *owner = s.parent->window();
        s.parentOnScreen = owner->isVisible() && owner->windowHandle() && owner->windowHandle()->isExposed();
        s.offCentre = box->frameGeometry().center() - owner->frameGeometry().center();
    }
    seen.append(s);

    const QMessageBox::StandardButton answer = m_answers.isEmpty() ? QMessageBox::Escape
                                                                   : m_answers.takeFirst();
    if (answer == QMessageBox::Close && !box->button(QMessageBox::Close)) {
        // As the window manager does when the frame's close button is hit.
        box->close();
        return;
    }
    if (answer == QMessageBox::Escape) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    QAbstractButton *target = answer == QMessageBox::NoButton ? defaultButton(box) : box->button(answer);
    if (target) {
        target->click();
        return;
    }
    // An answer the box does not offer is a fault of the test (or of the
    // box): say so, and let the box go with Escape so the test goes on.
    const QString wanted = answer == QMessageBox::NoButton
                               ? QStringLiteral("its default button")
                               : QString::fromLatin1(QMetaEnum::fromType<QMessageBox::StandardButtons>().valueToKey(answer));
    const QString message = QStringLiteral("box \"%1\" (\"%2\", buttons %3) was to be answered with %4, "
                                           "which it does not offer")
                                .arg(s.title, s.text, s.buttonTexts.join(QStringLiteral(", ")), wanted);
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    QTest::keyClick(box, Qt::Key_Escape);
}
