// The window in a program folder whose file names lead elsewhere (second
// names here; links and FIFOs where the platform has them), or whose result
// file is absurdly large: it starts, never writes a file outside the folder,
// and never waits on what it reads.

#include "platform_files.h"
#include "program_folder_rows.h"
#include "test_support.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>
#include <system_error>

using namespace quillmark::frontend;
using namespace quillmark::frontend::test;
using namespace quillmark::testing;

namespace {

std::filesystem::path native(const QString& path)
{
    return QFileInfo(path).filesystemFilePath();
}

// The rows every platform makes, then the platform's own.
QList<HostileName> allHostileNames()
{
    QList<HostileName> rows{
        {"second name",
            [](const QString& path, const QString& document) {
                std::error_code error;
                std::filesystem::create_hard_link(native(document), native(path), error);
                return !error;
            }},
    };
    return rows + platformHostileNames();
}

QList<UnloadableResult> allUnloadableResults()
{
    QList<UnloadableResult> rows{
        {"sparse file of a terabyte",
            [](const QString& path) { return makeSparseFile(native(path), std::uint64_t{1} << 40); }},
    };
    return rows + platformUnloadableResults();
}

template <typename Row> Row rowOfKind(const QList<Row>& rows, const QString& kind)
{
    for (const Row& row : rows) {
        if (kind == QLatin1String(row.kind))
            return row;
    }
    return {};
}

const QByteArray kDocument = QByteArrayLiteral("the user's own document\n");
const char* const kTransferFiles[] = {"key.ect", "data.ect", "message.ect"};

} // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void hostileNamesAtStartUpAndShutDown_data();
    void hostileNamesAtStartUpAndShutDown();
    void unloadableResults_data();
    void unloadableResults();
};

void ProgramFolderTest::hostileNamesAtStartUpAndShutDown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const char* name : {"key.ect", "data.ect", "message.ect", "pos"}) {
        for (const HostileName& row : allHostileNames())
            QTest::addRow("%s as a %s", name, row.kind) << QString::fromLatin1(name) << QString::fromLatin1(row.kind);
    }
}

// The window starts and ends; the file the name led to keeps its content and
// access; the transfer files end as owner-only files of one empty line and pos
// as a file of its own holding the settings.
void ProgramFolderTest::hostileNamesAtStartUpAndShutDown()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir outside;
    const QString document = outside.filePath(QStringLiteral("document"));
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kDocument) == kDocument.size());
    }
    QVERIFY(shareWithEveryone(native(document)));
    const std::string documentAccess = accessOf(native(document));

    WindowFixture fixture;
    const QString path = fixture.folder.filePath(name);
    QVERIFY(rowOfKind(allHostileNames(), kind).make(path, document));

    QVERIFY2(withoutWaitingOn(native(path),
                 [&] {
                     fixture.open(false);
                     fixture.close();
                 }),
        "the window waited on a FIFO");

    for (const char* transfer : kTransferFiles) {
        const std::filesystem::path file = native(fixture.folder.filePath(QString::fromLatin1(transfer)));
        const NameFacts facts = factsOf(file);
        QVERIFY2(facts.regularFile, transfer);
        QCOMPARE(facts.names, std::uint64_t{1});
        QVERIFY2(isOwnerOnly(file), accessOf(file).c_str());
        QCOMPARE(fixture.folder.read(QString::fromLatin1(transfer)), kEmptyLine);
    }
    const NameFacts pos = factsOf(native(fixture.folder.filePath(QStringLiteral("pos"))));
    QVERIFY(pos.regularFile);
    QCOMPARE(pos.names, std::uint64_t{1});
    QVERIFY(fixture.folder.read(QStringLiteral("pos")).endsWith(" \r\n 1000 \r\n 0 \r\n 0 \r\n 0 \r\n"));

    QFile file(document);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kDocument);
    QCOMPARE(accessOf(native(document)), documentAccess);
}

void ProgramFolderTest::unloadableResults_data()
{
    QTest::addColumn<QString>("kind");
    for (const UnloadableResult& row : allUnloadableResults())
        QTest::newRow(row.kind) << QString::fromLatin1(row.kind);
}

// A message.ect the window cannot load ends the job at its tick as a failed
// load does: the result box keeps its text and the transfer files are left
// for the next reset.
void ProgramFolderTest::unloadableResults()
{
    QFETCH(QString, kind);
    WindowFixture fixture;
    MainWindow& window = fixture.open(false);
    fixture.child<QTextEdit>("Text1")->setPlainText(QStringLiteral("previous result"));
    fixture.child<QTextEdit>("Text3")->setPlainText(QStringLiteral("message"));
    fixture.child<QLineEdit>("tkey")->setText(QStringLiteral("key"));
    window.start_engine_job(quillmark::EngineMode::Encode);

    const QString message = fixture.folder.filePath(QStringLiteral("message.ect"));
    QVERIFY(QFile::remove(message));
    QVERIFY(rowOfKind(allUnloadableResults(), kind).make(message));

    // The result is read off the event loop: the job ends on a later turn.
    auto* button = fixture.child<QPushButton>("Command2");
    QVERIFY2(withoutWaitingOn(native(message),
                 [&] {
                     window.finish_engine_job(quillmark::EngineMode::Encode);
                     static_cast<void>(QTest::qWaitFor([button] { return button->isEnabled(); }));
                 }),
        "the window kept reading message.ect");

    QCOMPARE(fixture.child<QTextEdit>("Text1")->toPlainText(), QStringLiteral("previous result"));
    // Said, and the key wiped all the same.
    QVERIFY(noticeText(fixture).startsWith(QStringLiteral("The result could not be read: ")));
    QCOMPARE(fixture.folder.read(QStringLiteral("key.ect")), kEmptyLine);
    QCOMPARE(button->isEnabled(), true);
    QCOMPARE(fixture.child<QTimer>("te")->isActive(), false);
}

QTEST_MAIN(ProgramFolderTest)
#include "program_folder_test.moc"
