#include "organise/StructuralCategory.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
std::optional<QString> shape(const QString& text) {
    return structuralCategory(text);
}
const std::optional<QString> none;
} // namespace

TEST(StructuralKeys, LongTokensWithLettersAndDigitsAreKeys) {
    const QString token40 = u"a1b2c3d4e5f6a7b8c9d0a1b2c3d4e5f6a7b8c9d0"_s;
    EXPECT_EQ(shape(token40), u"Keys"_s);
    EXPECT_EQ(shape(u"  "_s + token40 + u"\n"_s), u"Keys"_s) << "ends are trimmed first";
    EXPECT_EQ(shape(token40.left(20) + u" "_s + token40.mid(20)), none);
    EXPECT_EQ(shape(QString(40, u'a')), none) << "no digit";
    EXPECT_EQ(shape(QString(40, u'7')), none) << "no letter";
    EXPECT_EQ(shape(token40.left(31)), none) << "31 characters";
    EXPECT_EQ(shape(token40.left(32)), u"Keys"_s);
    EXPECT_EQ(shape(u"/"_s + token40), none) << "starts with a slash";
    EXPECT_EQ(shape(u"abc123-_.=+/"_s + token40), u"Keys"_s);
    EXPECT_EQ(shape(u"abc123!"_s + token40), none);
    // Letters and digits of any script count.
    EXPECT_EQ(shape(u"ключ٣٤٥"_s + token40.left(25)), u"Keys"_s);
}

TEST(StructuralKeys, CredentialPrefixesNeedTwentyCharacters) {
    EXPECT_EQ(shape(u"sk-proj-abcdefghijklmnopq"_s), u"Keys"_s);
    EXPECT_EQ(shape(u"ghp_abcdefghijklmnopq"_s.left(20)), u"Keys"_s);
    EXPECT_EQ(shape(u"ghp_abcdefghijklmnopq"_s.left(19)), none);
    EXPECT_EQ(shape(u"SK-abcdefghijklmnopqrstuv"_s), none) << "prefixes are case-sensitive";
    EXPECT_EQ(shape(u"AKIAIOSFODNN7EXAMPLE"_s), u"Keys"_s);
}

TEST(StructuralFiles, PathsNeedASecondSlashAndOneLine) {
    EXPECT_EQ(shape(u"~/Documents/notes.txt"_s), u"Files"_s);
    EXPECT_EQ(shape(u"/usr/share/doc"_s), u"Files"_s);
    EXPECT_EQ(shape(u"/tmp"_s), none);
    EXPECT_EQ(shape(u"/usr/share\n/etc/hosts"_s), none);
    EXPECT_EQ(shape(u"/Users/me/My Documents/a b.txt"_s), u"Files"_s) << "spaces are fine";
}

TEST(StructuralContacts, EmailAddresses) {
    EXPECT_EQ(shape(u"someone@example.com"_s), u"Contacts"_s);
    const QString padding(180, u'z');
    EXPECT_EQ(shape(u"write to someone@example.com "_s + padding), none)
        << "one address in a 200-character text";
    EXPECT_EQ(shape(u"a@b.io and "_s + padding + u" c.d@e-f.co.uk"_s), u"Contacts"_s);
}

TEST(StructuralContacts, TelephoneNumbersStandAlone) {
    EXPECT_EQ(shape(u"+1 (415) 555-0199"_s), u"Contacts"_s);
    EXPECT_EQ(shape(u"030 1234567"_s), u"Contacts"_s);
    EXPECT_EQ(shape(u"Call me at +1 (415) 555-0199 tomorrow"_s), none);
    EXPECT_EQ(shape(u"12345678"_s), none) << "too short";
}

TEST(StructuralPlaces, PostalCodeAndTwoCommas) {
    EXPECT_EQ(shape(u"221B Baker Street, London, 560001"_s), u"Places"_s);
    EXPECT_EQ(shape(u"1600 Amphitheatre Pkwy, Mountain View, CA 94043-1351"_s), u"Places"_s);
    EXPECT_EQ(shape(u"1 Main St, Springfield 12345"_s), none) << "one comma";
    EXPECT_EQ(shape(u"Main St, Springfield, 1234"_s), none) << "four digits";
    const QString longAddress = u"1 Main St, Springfield, 12345 "_s + QString(280, u'y');
    EXPECT_EQ(shape(longAddress), none) << "300 characters or more";
}

TEST(StructuralLimits, EmptyAndLongTextsHaveNoShape) {
    EXPECT_EQ(shape(u""_s), none);
    EXPECT_EQ(shape(u" \n\t "_s), none);
    const QString twoAddresses = u"a@b.com c@d.com "_s;
    EXPECT_EQ(shape(twoAddresses + QString(583, u'q')), u"Contacts"_s) << "599 characters";
    EXPECT_EQ(shape(twoAddresses + QString(584, u'q')), none) << "600 characters";
}
