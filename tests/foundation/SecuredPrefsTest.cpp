/*
 * Checks that preferences are enciphered in a fixed, reproducible form, come back by type, and
 * fall back predictably when a text does not decipher or parse. The fixture puts a pass phrase and
 * salt into GlobalData and makes a store in a temporary folder the default one; the static
 * SecuredPrefs calls draw on both. These settings are shared by the whole process, so they are set
 * up and taken back around each test. Reference texts tie the cipher to an outside implementation,
 * while other tests write through the setters and look at the raw entries underneath.
 */
#include "foundation/SecuredPrefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/storage/PlayerPrefs.h"
#include "foundation/GlobalData.h"

namespace ik {
namespace {

namespace fs = std::filesystem;

// The reference texts below were computed from this phrase and salt, so changing either one means
// computing them all again.
constexpr std::string_view kPassword = "moat";
// Its 15 bytes are a multiple of three, so Base64 turns them into exactly 20 characters that share
// no bits with the cipher blocks behind them. Only the first eight bytes serve as the vector.
constexpr std::string_view kSalt = "PaleWindOverSea";

// Reference stored forms, made outside this code with OpenSSL 3.0 for pass phrase "moat" and salt
// "PaleWindOverSea":
//
//   S=PaleWindOverSea
//   K=$(openssl kdf -keylen 8 -kdfopt digest:SHA1 -kdfopt pass:moat -kdfopt salt:$S -kdfopt iter:5 PBKDF2 |
//       tr -d ':')                                    # D4FBCA7561D65A03
//   IV=$(printf %s "$S" | head -c 8 | xxd -p)         # 50616c6557696e64
//   { printf %s "$S"; printf %s "$PLAIN" |
//       openssl enc -des-cbc -provider legacy -provider default -K $K -iv $IV; } | base64 -w0
struct Reference {
    std::string_view plain;
    // Base64 of the salt followed by the cipher blocks.
    std::string_view stored;
};
// The texts of 7, 8, 15 and 16 bytes stand on both sides of a block edge: a text that fills its
// last block gets a whole block of padding on top.
constexpr Reference kReferences[] = {
    {"", "UGFsZVdpbmRPdmVyU2Vh1deKn/R4xF4="},
    {"True", "UGFsZVdpbmRPdmVyU2VhnmjYc3Kfv/o="},
    {"-7", "UGFsZVdpbmRPdmVyU2VhD9Fiy3kGepA="},
    {"120", "UGGaUOuqiqFVbfCpW0Xv0xn98RidZDS="},
    {"en", "UGFsZVdpbmRPdmVyU2Vh9nGxcj7VHrw="},
    {"1234567", "UGFsZVdpbmRPdmVyU2VhbTIc3ecM/cU="},
    {"12345678", "UGFsZVdpbmRPdmVyU2VhSExf8cv5zGLFHi/JQY97wQ=="},
    {"CurrentMoney", "UGFsZVdpbmRPdmVyU2VhGl6uCxVD4QjcD7R7OwxxMQ=="},
    {"123456789012345", "UGFsZVdpbmRPdmVyU2VhSExf8cv5zGIZEDHRR358MA=="},
    {"1234567890123456", "UGFsZVdpbmRPdmVyU2VhSExf8cv5zGJsgiBxFe3o11zY+qUbvfIV"},
    {"Gr\xC3\xBC\xC3\x9F"
     "e",
     "UGFsZVdpbmRPdmVyU2Vh2se3NFLFp1I="},
};

// printf %s PaleWindOverSea | base64
constexpr std::string_view kSaltBase64 = "UGFsZVdpbmRPdmVyU2Vh";

class SecuredPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ironkeep-secured-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _folder = pattern;
        GlobalScriptableObject record;
        record.securePrefPassword = kPassword;
        record.securePrefSalt = kSalt;
        GlobalData::Set(record);
        // SetDefault hands back the store that was the default until now; it is kept so that
        // TearDown can reinstate it.
        _previous = PlayerPrefs::SetDefault(PlayerPrefs::Open(_folder));
        SecuredPrefs::useSecure = true;
    }

    // The flag is set back because one test turns it off and would otherwise change the tests
    // after it. The earlier store becomes the default again before the folder is deleted, so that
    // the default does not refer to files that are gone.
    void TearDown() override {
        SecuredPrefs::useSecure = true;
        PlayerPrefs::SetDefault(std::move(_previous));
        GlobalData::Reset();
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }

    // Changes the phrase in a copy of the current record and keeps the salt, so any difference
    // afterwards comes from the key alone.
    static void UsePassword(std::string_view password) {
        GlobalScriptableObject record = GlobalData::Get();
        record.securePrefPassword = password;
        GlobalData::Set(record);
    }

    // Closes the store and opens the folder again, as the next run of the game would.
    void Reopen() {
        // The old store has to be let go first. In a single call the folder would be opened again
        // while the old store was still the default.
        PlayerPrefs::SetDefault(nullptr);
        PlayerPrefs::SetDefault(PlayerPrefs::Open(_folder));
    }

    // The store beneath the cipher, for looking at entries as they lie there or for planting
    // foreign ones.
    static PlayerPrefs& Raw() { return PlayerPrefs::Default(); }

    fs::path _folder;
    std::shared_ptr<PlayerPrefs> _previous;
};

// Both directions are compared with the references, because an error made alike in Encrypt and
// Decrypt would cancel out in a round trip.
TEST_F(SecuredPrefsTest, EnciphersExactlyAsAnOutsideImplementationDoes) {
    for (const Reference& r : kReferences) {
        SCOPED_TRACE(r.plain);
        EXPECT_EQ(SecuredPrefs::Encrypt(r.plain, kPassword), r.stored);
        EXPECT_EQ(SecuredPrefs::Decrypt(r.stored, kPassword), r.plain);
    }
}

TEST_F(SecuredPrefsTest, EveryStoredFormStartsWithTheSaltInBase64) {
    for (const Reference& r : kReferences) {
        std::string stored = SecuredPrefs::Encrypt(r.plain, kPassword);
        EXPECT_EQ(stored.substr(0, kSaltBase64.size()), kSaltBase64) << r.plain;
    }
}

// Padding adds 1 to 8 bytes, and the 15 bytes of salt come in front. 7 bytes make 15 + 8 = 23,
// which is 8 Base64 groups or 32 characters; 8 bytes make 15 + 16 = 31, which is 11 groups or 44;
// 16 bytes make 39, which is 13 groups or 52.
TEST_F(SecuredPrefsTest, StoredLengthGrowsByOneBlockForEveryEightBytes) {
    struct Range {
        size_t from, to, storedLength;
    };
    for (Range range : {Range{0, 7, 32}, Range{8, 15, 44}, Range{16, 23, 52}}) {
        for (size_t n = range.from; n <= range.to; ++n) {
            std::string plain(n, 'x');
            std::string stored = SecuredPrefs::Encrypt(plain, kPassword);
            EXPECT_EQ(stored.size(), range.storedLength) << n << " bytes";
            EXPECT_EQ(SecuredPrefs::Decrypt(stored, kPassword), plain) << n << " bytes";
        }
    }
}

// Nothing random enters the cipher. Entries depend on this, since a key is found by enciphering
// its name again and looking for the same text.
TEST_F(SecuredPrefsTest, SameTextGivesTheSameStoredTextEveryTime) {
    std::string first = SecuredPrefs::Encrypt("LevelIndex", kPassword);
    EXPECT_EQ(SecuredPrefs::Encrypt("LevelIndex", kPassword), first);
    EXPECT_NE(SecuredPrefs::Encrypt("LevelIndex", "reef"), first);
}

// The settings still hold the other salt here, so this text deciphers only if the salt is read
// from its own first bytes.
TEST_F(SecuredPrefsTest, DecipheringTakesTheSaltFromTheRecord) {
    // As above with S=DeepRiverStones (key 188A8C305BDE3D93, vector 4465657052697665), plain "CurrentMoney".
    EXPECT_EQ(SecuredPrefs::Decrypt("RGBmcBVcogZlY2RdoxImNb2Uynt3iGssg6QisTYL2y==", kPassword), "CurrentMoney");
}

// The rows fail at successive stages: the Base64 itself, the length of the salt, the number of
// whole blocks, and the padding. Decrypt answers a failure with its input, which a caller cannot
// tell from a real result; TryDecrypt gives an empty optional instead.
TEST_F(SecuredPrefsTest, TextThatDoesNotDecipherComesBackUnchanged) {
    struct Case {
        std::string_view what, text;
    };
    const Case cases[] = {
        {"not Base64", "hello world!"},
        {"Base64 of a broken length", "UGFsZVdpbmRPdmVyU2VhD9F"},
        {"padding inside the text", "UGFs=VdpbmRPdmVyU2VhD9Fiy3kGepA="},
        {"salt only, no block", kSaltBase64},
        {"too short for the salt", "UGFsZQ=="},
        // { printf %s "$S"; head -c 12 /dev/zero; } | base64 -w0
        {"not a whole number of blocks", "UGFsZVdpbmRPdmVyU2VhAAAAAAAAAAAAAAAA"},
        // { printf %s "$S"; printf 'ABCDEFG\0' | openssl enc -des-cbc -nopad ... -K $K -iv $IV; } | base64 -w0
        {"a last byte that is no padding", "UGFsZVdpbmRPdmVyU2VhMDR3OTzImNM="},
        // "120" under pass phrase "reef" (key C77F1F4A37CF9947); openssl enc -d with the "moat" key reports
        // "bad decrypt" for it.
        {"bad padding after a pass-phrase change", "UGFsZVdpbmRPdmVyU2VhYljNn3yTk6k="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SecuredPrefs::Decrypt(c.text, kPassword), c.text);
        EXPECT_FALSE(SecuredPrefs::TryDecrypt(c.text, kPassword).has_value());
    }
}

// This is the reference text for "120" with a space, a line break and a tab put in. They must not
// count towards the length, which is 32 characters without them.
TEST_F(SecuredPrefsTest, BlanksAndLineBreaksInsideBase64AreSkipped) {
    EXPECT_EQ(SecuredPrefs::Decrypt("UGFsZVdpbmRP dmVyU2Vh\r\n4za99Wjc\tJRQ=", kPassword), "120");
}

// The bytes FF and FE each become one replacement character, "A" stays, and C3 becomes a third
// because the second byte of its sequence is missing. Bad UTF-8 is thus no reason for deciphering
// to fail.
TEST_F(SecuredPrefsTest, MalformedUtf8IsReadWithReplacementCharacters) {
    // { printf %s "$S"; printf '\xff\xfeA\xc3' | openssl enc -des-cbc ... -K $K -iv $IV; } | base64 -w0
    EXPECT_EQ(SecuredPrefs::Decrypt("UGTsWErspmBSgaDgI2Hu9vg37Qs7Y/N=", kPassword),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "A\xEF\xBF\xBD");
}

TEST_F(SecuredPrefsTest, KeysAndValuesAreStoredEnciphered) {
    SecuredPrefs::SetInt("CurrentMoney", 120);
    auto entries = Raw().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "UGFsZVdpbmRPdmVyU2VhGl6uCxVD4QjcD7R7OwxxMQ==");
    EXPECT_EQ(entries[0].second, "UGGaUOuqiqFVbfCpW0Xv0xn98RidZDS=");
    // GetRowString finds the entry by its plain name but returns the value as stored, without
    // deciphering it.
    EXPECT_EQ(SecuredPrefs::GetRowString("CurrentMoney"), entries[0].second);
    EXPECT_TRUE(SecuredPrefs::HasKey("CurrentMoney"));
    EXPECT_FALSE(SecuredPrefs::HasKey("CurrentIron"));
}

TEST_F(SecuredPrefsTest, TypedValuesComeBackAsWritten) {
    for (int32_t value : {-7, 0, 120, INT_MAX, INT_MIN}) {
        SecuredPrefs::SetInt("i", value);
        EXPECT_EQ(SecuredPrefs::GetInt("i"), value);
        EXPECT_EQ(SecuredPrefs::GetString("i"), std::to_string(value));
    }
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would show up here.
    for (int64_t value : {int64_t{-1}, int64_t{9007199254740993}, INT64_MAX, INT64_MIN}) {
        SecuredPrefs::SetLong("l", value);
        EXPECT_EQ(SecuredPrefs::GetLong("l"), value);
    }
    SecuredPrefs::SetString("s",
                            "Gr\xC3\xBC\xC3\x9F"
                            "e =;\n");
    EXPECT_EQ(SecuredPrefs::GetString("s"),
              "Gr\xC3\xBC\xC3\x9F"
              "e =;\n");
    SecuredPrefs::SetBool("b", false);
    // The default is the opposite of the stored value; a getter that gave up on the text would be
    // noticed.
    EXPECT_FALSE(SecuredPrefs::GetBool("b", true));
    EXPECT_EQ(SecuredPrefs::GetString("b"), "False");
}

// Seven significant digits do not preserve every float. 1234567.89f is held as 1234567.875, is
// written as 1234568 and reads back as that. 12345678 needs eight digits, so it takes the exponent
// form and returns as 12345680.
TEST_F(SecuredPrefsTest, FloatsAreWrittenInTheirGeneralFormWithSevenDigits) {
    struct Case {
        float value;
        std::string_view text;
        float readBack;
    };
    const Case cases[] = {
        {0.1f, "0.1", 0.1f},
        {0.00001f, "1E-05", 0.00001f},
        {1234567.89f, "1234568", 1234568.0f},
        {12345678.0f, "1.234568E+07", 12345680.0f},
        {-7.5f, "-7.5", -7.5f},
        {0.0f, "0", 0.0f},
        {INFINITY, "Infinity", INFINITY},
        {-INFINITY, "-Infinity", -INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SecuredPrefs::SetFloat("f", c.value);
        EXPECT_EQ(SecuredPrefs::GetString("f"), c.text);
        EXPECT_EQ(SecuredPrefs::GetFloat("f"), c.readBack);
    }
    // NaN is unequal even to itself, so it cannot go through the comparison in the loop. The
    // default of 1 shows that the text was really parsed.
    SecuredPrefs::SetFloat("f", NAN);
    EXPECT_EQ(SecuredPrefs::GetString("f"), "NaN");
    EXPECT_TRUE(std::isnan(SecuredPrefs::GetFloat("f", 1.0f)));
}

// Entries carry no type, only text, so each getter tries to parse whatever it finds. "True" is no
// number and "3" is no boolean, and both lead to the caller's default.
TEST_F(SecuredPrefsTest, TypedGettersGiveTheirDefaultForTextThatDoesNotParse) {
    SecuredPrefs::SetString("k", "True");
    EXPECT_EQ(SecuredPrefs::GetInt("k", 5), 5);
    EXPECT_EQ(SecuredPrefs::GetInt("k"), 0);
    EXPECT_EQ(SecuredPrefs::GetLong("k", 6), 6);
    EXPECT_EQ(SecuredPrefs::GetFloat("k", 2.5f), 2.5f);
    SecuredPrefs::SetInt("k", 3);
    EXPECT_TRUE(SecuredPrefs::GetBool("k", true));
    EXPECT_FALSE(SecuredPrefs::GetBool("k", false));
    // A missing key is the same: its text is empty.
    EXPECT_EQ(SecuredPrefs::GetInt("missing", -3), -3);
    EXPECT_EQ(SecuredPrefs::GetLong("missing"), 0);
    EXPECT_EQ(SecuredPrefs::GetFloat("missing"), 0.0f);
    EXPECT_TRUE(SecuredPrefs::GetBool("missing", true));
}

// The default -1 marks a refused text, and no row holds a real -1. "2147483648" is one above the
// largest int and is refused instead of wrapping round to a negative number.
TEST_F(SecuredPrefsTest, IntegersAreReadWithBlanksAndSignsButNothingElse) {
    struct Case {
        std::string_view text;
        int32_t expected;
    };
    const Case cases[] = {
        {" 42 ", 42}, {"+5", 5},   {"-2147483648", INT_MIN}, {"2147483648", -1}, {"0x10", -1}, {"4.0", -1},
        {"", -1},     {"1 2", -1}, {"\t\n17\r", 17},         {"- 3", -1}};
    for (const Case& c : cases) {
        SecuredPrefs::SetString("n", c.text);
        EXPECT_EQ(SecuredPrefs::GetInt("n", -1), c.expected) << "[" << c.text << "]";
    }
}

// The stored form is the reference for "True" with its capital letter, so a change of spelling
// would break it.
TEST_F(SecuredPrefsTest, SetBoolStoresTheEncipheredWordTrue) {
    SecuredPrefs::SetBool("sound", true);
    EXPECT_EQ(SecuredPrefs::GetRowString("sound"), "UGFsZVdpbmRPdmVyU2VhnmjYc3Kfv/o=");
    EXPECT_TRUE(SecuredPrefs::GetBool("sound", false));
}

// Blanks are more than ASCII here: C2 A0 is the no-break space and E3 80 80 the ideographic space,
// and both are skipped at the ends. A blank inside the word is not.
TEST_F(SecuredPrefsTest, BooleansAreReadInAnyLetterCaseWithBlanksAround) {
    struct Case {
        std::string_view text;
        bool readsAs;
        bool isBoolean;
    };
    const Case cases[] = {
        {"true", true, true},       {"TRUE", true, true},    {" True ", true, true},
        {"\tfalse\n", false, true}, {"FaLsE", false, true},  {"\xC2\xA0true\xE3\x80\x80", true, true},
        {"yes", false, false},      {"1", false, false},     {"", false, false},
        {"tru e", false, false},    {"True.", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SecuredPrefs::SetString("vibration", c.text);
        // A real boolean must win against the opposite default. For any other text the getter is
        // asked with both defaults and has to return each of them.
        if (c.isBoolean) {
            EXPECT_EQ(SecuredPrefs::GetBool("vibration", !c.readsAs), c.readsAs);
        } else {
            EXPECT_TRUE(SecuredPrefs::GetBool("vibration", true));
            EXPECT_FALSE(SecuredPrefs::GetBool("vibration", false));
        }
    }
}

// The raw getter returns a missing key's default in enciphered form, so "en" appears as its
// reference text. An empty default is the exception: it stays empty and does not become the 32
// characters that Encrypt gives for an empty text.
TEST_F(SecuredPrefsTest, DefaultOfGetStringTravelsThroughTheCipher) {
    EXPECT_EQ(SecuredPrefs::GetString("lang", "en"), "en");
    EXPECT_EQ(SecuredPrefs::GetRowString("lang", "en"), "UGFsZVdpbmRPdmVyU2Vh9nGxcj7VHrw=");
    EXPECT_EQ(SecuredPrefs::GetString("lang"), "");
    EXPECT_EQ(SecuredPrefs::GetRowString("lang"), "");
    SecuredPrefs::SetString("lang", "de");
    EXPECT_EQ(SecuredPrefs::GetString("lang", "en"), "de");
}

// The blanks and the exclamation mark keep this value from being Base64. GetString returns it even
// when a default is given, because the key exists; the typed getters cannot parse it and give
// their defaults.
TEST_F(SecuredPrefsTest, ForeignValueIsReturnedRawAndTypedGettersGiveDefaults) {
    const std::string foreign = "edited by hand!";
    // The key is enciphered so that the getters find the entry; only the value is foreign.
    Raw().SetString(SecuredPrefs::Encrypt("CurrentMoney", kPassword), foreign);
    EXPECT_EQ(SecuredPrefs::GetString("CurrentMoney"), foreign);
    EXPECT_EQ(SecuredPrefs::GetString("CurrentMoney", "5"), foreign);
    EXPECT_EQ(SecuredPrefs::GetInt("CurrentMoney", 9), 9);
    EXPECT_EQ(SecuredPrefs::GetFloat("CurrentMoney", 1.5f), 1.5f);
    EXPECT_TRUE(SecuredPrefs::GetBool("CurrentMoney", true));
    // Reading leaves the entry as it was; the next write replaces it.
    EXPECT_EQ(SecuredPrefs::GetRowString("CurrentMoney"), foreign);
    SecuredPrefs::SetInt("CurrentMoney", 10);
    EXPECT_EQ(SecuredPrefs::GetInt("CurrentMoney", 9), 10);
}

// Names are enciphered too, so a new phrase looks for a different stored key and misses the old
// entry. That entry is not removed, as the last check shows.
TEST_F(SecuredPrefsTest, AfterAPassPhraseChangeEarlierEntriesAreUnreachable) {
    SecuredPrefs::SetInt("CurrentIron", 44);
    std::string oldKey = SecuredPrefs::Encrypt("CurrentIron", kPassword);
    std::string oldValue = SecuredPrefs::GetRowString("CurrentIron");
    UsePassword("reef");
    EXPECT_FALSE(SecuredPrefs::HasKey("CurrentIron"));
    EXPECT_EQ(SecuredPrefs::GetInt("CurrentIron", 7), 7);
    // The old value itself has bad padding under the new key and comes back as it is.
    EXPECT_EQ(SecuredPrefs::Decrypt(oldValue, "reef"), oldValue);
    EXPECT_EQ(Raw().GetString(oldKey), oldValue);
}

// With the flag off, Encrypt and Decrypt hand their text back untouched, even one that would
// decipher. The entries come sorted by key in byte order, so LevelIndex stands before lang
// although it was written second.
TEST_F(SecuredPrefsTest, WithUseSecureOffKeysAndValuesAreStoredInTheClear) {
    SecuredPrefs::useSecure = false;
    SecuredPrefs::SetString("lang", "en");
    SecuredPrefs::SetInt("LevelIndex", 3);
    auto entries = Raw().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"LevelIndex", "3"}));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"lang", "en"}));
    EXPECT_EQ(SecuredPrefs::GetInt("LevelIndex"), 3);
    EXPECT_EQ(SecuredPrefs::Encrypt("x", kPassword), "x");
    EXPECT_EQ(SecuredPrefs::Decrypt("UGGaUOuqiqFVbfCpW0Xv0xn98RidZDS=", kPassword), "UGGaUOuqiqFVbfCpW0Xv0xn98RidZDS=");
}

// DeleteKey removes a single entry, but DeleteAll empties the whole store, including entries that
// were not written through SecuredPrefs.
TEST_F(SecuredPrefsTest, DeleteKeyAndDeleteAllRemoveEntries) {
    SecuredPrefs::SetInt("Stairs0", 1);
    SecuredPrefs::SetInt("Stairs1", 2);
    Raw().SetString("written by someone else", "x");
    SecuredPrefs::DeleteKey("Stairs0");
    EXPECT_FALSE(SecuredPrefs::HasKey("Stairs0"));
    EXPECT_TRUE(SecuredPrefs::HasKey("Stairs1"));
    SecuredPrefs::DeleteAll();
    EXPECT_TRUE(Raw().Entries().empty());
}

// Save comes before the store is closed, and after reopening the values can only come from the
// folder. 0.25 is exact in binary and short in decimal, so comparing for equality holds.
TEST_F(SecuredPrefsTest, SavedValuesAreThereInTheNextRun) {
    SecuredPrefs::SetInt("CurrentMoney", 120);
    SecuredPrefs::SetFloat("volume", 0.25f);
    SecuredPrefs::SetString("Stairs2", R"({"paid":40,"isUnlocked":false})");
    SecuredPrefs::Save();
    Reopen();
    EXPECT_EQ(SecuredPrefs::GetInt("CurrentMoney"), 120);
    EXPECT_EQ(SecuredPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(SecuredPrefs::GetString("Stairs2"), R"({"paid":40,"isUnlocked":false})");
}

// Writing into the returned bytes must not reach the salt in use, or later texts would be
// enciphered differently. The result is the whole salt of 15 bytes, not just the eight of the
// vector.
TEST_F(SecuredPrefsTest, GetIVIsAFreshCopyOfTheSalt) {
    std::vector<uint8_t> iv = SecuredPrefs::GetIV();
    EXPECT_EQ(std::string(iv.begin(), iv.end()), kSalt);
    iv[0] = 'X';
    std::vector<uint8_t> again = SecuredPrefs::GetIV();
    EXPECT_EQ(std::string(again.begin(), again.end()), kSalt);
}

}  // namespace
}  // namespace ik
