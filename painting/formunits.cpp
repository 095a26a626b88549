#include "painting/formunits.h"

#include <QFontDatabase>
#include <QStringList>

namespace painting {

QRect twips(int left, int top, int width, int height)
{
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

namespace {

const QString controlFace = QStringLiteral("MS Sans Serif");
const QString viewerFace = QStringLiteral("Lucida Console");

// The free faces with the same metrics, first the closest.
QStringList controlSubstitutes()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
}

QStringList monospaceSubstitutes()
{
    return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
}

// Qt asked for a face the machine lacks first has fontconfig sort every face
// for a stand-in, once for the name and once more for the face it found: a
// good part of the start-up, before the first control is laid out. The face
// Qt ends up with is the first of the name and its substitutes that is
// installed, so that one is asked for at once.
QString installedFace(const QString &wanted)
{
    installFaceSubstitutes();
    const QStringList installed = QFontDatabase::families();
    // Qt keeps the substitutes in lower case; the face keeps its own spelling.
    for (const QString &name : QStringList{wanted} + QFont::substitutes(wanted)) {
        for (const QString &family : installed) {
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return wanted;
}

} // namespace

void installFaceSubstitutes()
{
    static const bool installed = [] {
        QFont::insertSubstitutions(controlFace, controlSubstitutes());
        QFont::insertSubstitutions(viewerFace, monospaceSubstitutes());
        return true;
    }();
    (void)installed;
}

// Each face is looked up once: the machine's faces do not change while the
// program runs, and the substitutes are in place before the first window.
QString faceFamily()
{
    static const QString face = installedFace(controlFace);
    return face;
}

QFont textFont()
{
    static const QString face = installedFace(viewerFace);
    QFont f(face);
    f.setPointSizeF(10);
    return f;
}

QFont font(double points, bool bold)
{
    QFont f(faceFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont printFace()
{
    QFont face;
    face.setFamilies(monospaceSubstitutes());
    face.setStyleHint(QFont::TypeWriter);
    face.setFixedPitch(true);
    face.setPointSize(10);
    return face;
}

} // namespace painting
