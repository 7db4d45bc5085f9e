/*
 * Opens the built program as a data file, without running it, and compares its embedded resources
 * with fixed expectations. The icon and manifest tests fetch raw bytes through one helper, from
 * the module handle that is opened before the first test and freed after the last. The version
 * test instead reads the file by its path, once for each row of its data table.
 */
#include <QTest>

#include <windows.h>

#include <set>

// What Windows shows of the program before it runs: the icon in every size
// from 16 to 256 pixels, the version and who made it, and a manifest that
// asks for per-monitor scaling, the modern controls and UTF-8.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void iconInEverySize();
    void versionNamesTheProgram_data();
    void versionNamesTheProgram();
    void manifestAsksForScalingControlsAndUtf8();

private:
    QByteArray resource(LPCWSTR type, LPCWSTR name) const;

    HMODULE m_program = nullptr;
};

void TestResources::initTestCase()
{
    // The empty wide literal joins the macro's string literal and makes the path wide. Loaded as
    // data, the program runs no code and its imports are not resolved.
    m_program = LoadLibraryExW(L"" MIRBEL_EXECUTABLE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(m_program, "the program's file could not be read");
}

void TestResources::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase failed, so the handle may be null.
    if (m_program)
        FreeLibrary(m_program);
}

// Copies the bytes out, so the result does not depend on the module staying loaded. A missing
// resource gives an empty array, which fails the callers' checks.
QByteArray TestResources::resource(LPCWSTR type, LPCWSTR name) const
{
    HRSRC found = FindResourceW(m_program, name, type);
    HGLOBAL loaded = found ? LoadResource(m_program, found) : nullptr;
    if (!loaded)
        return {};
    return QByteArray(static_cast<const char *>(LockResource(loaded)), int(SizeofResource(m_program, found)));
}

void TestResources::iconInEverySize()
{
    // A group icon: a 6-byte header, then a 14-byte entry a picture, whose
    // first byte is its width (0 for 256).
    const QByteArray group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    QVERIFY(group.size() >= 6);
    std::set<int> widths;
    // Seven pictures take 6 + 7 * 14 = 104 bytes, with entries at 6, 20 and so on to 90; an
    // incomplete last entry is not read. The set merges repeated widths, but an extra size fails
    // the comparison.
    for (int entry = 6; entry + 14 <= group.size(); entry += 14)
        widths.insert(quint8(group[entry]) == 0 ? 256 : quint8(group[entry]));
    QCOMPARE(widths, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));
}

void TestResources::versionNamesTheProgram_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("product") << "ProductName" << "Mirbel";
    QTest::newRow("version") << "ProductVersion" << "1.0";
    QTest::newRow("maker") << "CompanyName" << "The Mirbel developers";
    QTest::newRow("copyright") << "LegalCopyright" << "Copyright (c) 2026 The Mirbel developers, MIT License";
    QTest::newRow("description") << "FileDescription" << "Rychlé házení kostkami pro stolní hry na hrdiny";
}

void TestResources::versionNamesTheProgram()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    const DWORD size = GetFileVersionInfoSizeW(L"" MIRBEL_EXECUTABLE, nullptr);
    QVERIFY(size > 0);
    QByteArray info(int(size), 0);
    QVERIFY(GetFileVersionInfoW(L"" MIRBEL_EXECUTABLE, 0, size, info.data()));
    // The middle part names the string table by language and code page in hexadecimal; strings
    // stored under another pair are not found.
    const std::wstring path = L"\\StringFileInfo\\040504B0\\" + field.toStdWString();
    wchar_t *text = nullptr;
    UINT length = 0;
    // The text found lies inside info, which must outlive it.
    QVERIFY2(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void **>(&text), &length), qPrintable(field));
    QCOMPARE(QString::fromWCharArray(text), value);
}

void TestResources::manifestAsksForScalingControlsAndUtf8()
{
    const QByteArray manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    // These are exact byte searches, so even different spacing or attribute order in the manifest
    // fails them.
    QVERIFY(manifest.contains("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"));
    QVERIFY(manifest.contains("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    QVERIFY(manifest.contains(">UTF-8</activeCodePage>"));
    QVERIFY(manifest.contains("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"));
}

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
