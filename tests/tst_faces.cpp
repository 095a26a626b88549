// The program's faces, asked for before anything set the application up:
// a window or a print made first still gets the stand-ins the machine has.

#include "painting/faces.h"
#include "support/fixtures.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

class TstFaces : public fixtures::FolderTest {
    Q_OBJECT

private slots:
    // The first calls of this process: no set-up ran before them.
    void facesBeforeSetUp()
    {
        const QString face = painting::faceFamily();
        QVERIFY2(QFontDatabase::families().contains(face), qPrintable(face));
        // The name the windows were drawn for now leads to the same face.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family(), face);
        QCOMPARE(QFontInfo(painting::font()).family(), face);

        const QFont text = painting::textFont();
        QVERIFY2(QFontDatabase::families().contains(text.family()), qPrintable(text.family()));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Lucida Console"))).family(), QFontInfo(text).family());
        QVERIFY(QFontInfo(text).fixedPitch());
        QCOMPARE(text.pointSizeF(), 10.0);
    }

    // Printed lines stand in columns only in a face of equal widths.
    void printFaceIsMonospace()
    {
        const QFont face = painting::printFace();
        QVERIFY(QFontInfo(face).fixedPitch());
        QCOMPARE(face.pointSize(), 10);
        QCOMPARE(QFontInfo(face).family(), QFontInfo(painting::textFont()).family());
    }
};

QTEST_MAIN(TstFaces)
#include "tst_faces.moc"
