#include "support/boxanswerer.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QWindow>

BoxAnswerer::BoxAnswerer(QList<QMessageBox::StandardButton> answers) : m_answers(std::move(answers))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

BoxAnswerer::~BoxAnswerer() = default;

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

    const QMessageBox::StandardButton answer = m_answers.isEmpty() ? QMessageBox::Cancel
                                                                   : m_answers.takeFirst();
    QAbstractButton *target = nullptr;
    if (answer == QMessageBox::NoButton)
        target = box->defaultButton();
    else if (answer != QMessageBox::Cancel)
        target = box->button(answer);
    if (target)
        target->click();
    else if (answer == QMessageBox::Close)
        box->close(); // as the window manager does for the frame's button
    else
        QTest::keyClick(box, Qt::Key_Escape);
}
