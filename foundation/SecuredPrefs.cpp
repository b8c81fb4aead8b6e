#include "foundation/SecuredPrefs.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/pbkdf2.h>

#include <array>
#include <functional>
#include <unordered_map>

#include "engine/storage/InvariantText.h"
#include "engine/storage/PlayerPrefs.h"
#include "foundation/GlobalData.h"

namespace ik {
namespace {

constexpr size_t kSaltSize = 15;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

const std::string& Password() { return GlobalData::Get().securePrefPassword; }

PlayerPrefs& Store() { return PlayerPrefs::Default(); }

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The DES key for a pass phrase and salt. False for the few weak keys, which a careful DES implementation
// refuses; enciphering then fails and leaves the text as it is. The store always uses one pass phrase and
// one salt, so the last derivation is kept and the next call with the same two copies it.
bool MakeKey(std::string_view password, const uint8_t* salt, size_t saltSize, des_ctx& ctx) {
    struct Derived {
        std::string password;
        std::string salt;
        bool usable = false;
        des_ctx ctx{};
    };
    thread_local Derived last;
    const std::string_view saltText(reinterpret_cast<const char*>(salt), saltSize);
    if (last.password.empty() || last.password != password || last.salt != saltText) {
        std::array<uint8_t, DES_KEY_SIZE> key{};
        pbkdf2_hmac_sha1(password.size(), Bytes(password), SecuredPrefs::Iterations, saltSize, salt, key.size(),
                         key.data());
        last.usable = des_set_key(&last.ctx, key.data()) == 1;
        last.password.assign(password);
        last.salt.assign(saltText);
    }
    ctx = last.ctx;
    return last.usable;
}

// Transparent hashing, so that a key given as a view is looked up without making a string of it.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Standard Base64 as a strict reader takes it: spaces, tabs and line breaks are skipped; the rest must be
// whole groups of four from the standard alphabet with "=" only as the final padding.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
        if (!alphabet) return false;
        compact += c;
    }
    if (compact.size() % 4 != 0) return false;
    size_t padding = compact.size() - compact.find_last_not_of('=') - 1;
    if (compact.empty()) padding = 0;
    if (padding > 2 || compact.find('=') < compact.size() - padding) return false;

    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    out.resize(BASE64_DECODE_LENGTH(compact.size()));
    size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, out.data(), compact.size(), compact.data())) return false;
    if (!base64_decode_final(&ctx)) return false;
    out.resize(length);
    return true;
}

// Deciphered bytes read as UTF-8 text: a malformed sequence becomes U+FFFD, as a lenient text reader does.
std::string ReadUtf8(const uint8_t* bytes, size_t size) {
    std::string out;
    out.reserve(size);
    size_t i = 0;
    while (i < size) {
        uint8_t c = bytes[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t need = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool whole = true;
        for (size_t k = 0; k < need; ++k, ++j) {
            uint8_t lo = k == 0 ? low : 0x80;
            uint8_t hi = k == 0 ? high : 0xBF;
            if (j >= size || bytes[j] < lo || bytes[j] > hi) {
                whole = false;
                break;
            }
        }
        if (whole) {
            out.append(reinterpret_cast<const char*>(bytes + i), j - i);
        } else {
            out += kReplacement;  // the broken sequence up to the byte that broke it
        }
        i = j;
    }
    return out;
}

// The stored name of a key. The game uses a few dozen keys over and over, so each name is enciphered once per
// pass phrase and salt and kept.
const std::string& StoredKey(std::string_view key) {
    struct Names {
        std::string password;
        std::string salt;
        bool secure = true;
        std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> stored;
    };
    thread_local Names names;
    const std::string& password = Password();
    const std::string& salt = GlobalData::Get().securePrefSalt;
    if (names.password != password || names.salt != salt || names.secure != SecuredPrefs::useSecure) {
        names.stored.clear();
        names.password = password;
        names.salt = salt;
        names.secure = SecuredPrefs::useSecure;
    }
    if (auto it = names.stored.find(key); it != names.stored.end()) return it->second;
    return names.stored.emplace(std::string(key), SecuredPrefs::Encrypt(key, password)).first->second;
}

}  // namespace

std::vector<uint8_t> SecuredPrefs::GetIV() {
    const std::string& salt = GlobalData::Get().securePrefSalt;
    return std::vector<uint8_t>(salt.begin(), salt.end());
}

std::string SecuredPrefs::Encrypt(std::string_view strPlain, std::string_view password) {
    if (!useSecure) return std::string(strPlain);
    const std::string& saltText = GlobalData::Get().securePrefSalt;
    const std::string_view salt = saltText;
    des_ctx des;
    // A reader takes exactly 15 salt bytes from the front of a record; any other salt could not be read back.
    if (salt.size() != kSaltSize || !MakeKey(password, Bytes(salt), salt.size(), des)) {
        return std::string(strPlain);
    }
    // Salt in the clear, then the padded plain text through the cipher into the same buffer.
    size_t padding = DES_BLOCK_SIZE - strPlain.size() % DES_BLOCK_SIZE;
    size_t cipherSize = strPlain.size() + padding;
    std::vector<uint8_t> record(salt.size() + cipherSize);
    std::copy(salt.begin(), salt.end(), record.begin());
    uint8_t* cipher = record.data() + salt.size();
    std::copy(strPlain.begin(), strPlain.end(), cipher);
    std::fill(cipher + strPlain.size(), cipher + cipherSize, static_cast<uint8_t>(padding));
    std::array<uint8_t, DES_BLOCK_SIZE> iv{};
    std::copy_n(salt.begin(), DES_BLOCK_SIZE, iv.begin());
    cbc_encrypt(&des, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv.data(), cipherSize, cipher,
                cipher);

    std::string text(BASE64_ENCODE_RAW_LENGTH(record.size()), '\0');
    base64_encode_raw(text.data(), record.size(), record.data());
    return text;
}

std::optional<std::string> SecuredPrefs::TryDecrypt(std::string_view strEncript, std::string_view password) {
    std::vector<uint8_t> data;
    if (!DecodeBase64(strEncript, data)) return std::nullopt;
    // The salt is taken from the record itself: the first 15 bytes, then at least one cipher block.
    if (data.size() < kSaltSize + DES_BLOCK_SIZE) return std::nullopt;
    size_t cipherSize = data.size() - kSaltSize;
    if (cipherSize % DES_BLOCK_SIZE != 0) return std::nullopt;
    des_ctx des;
    if (!MakeKey(password, data.data(), kSaltSize, des)) return std::nullopt;
    std::array<uint8_t, DES_BLOCK_SIZE> iv{};
    std::copy_n(data.begin(), DES_BLOCK_SIZE, iv.begin());
    uint8_t* cipher = data.data() + kSaltSize;
    cbc_decrypt(&des, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv.data(), cipherSize, cipher,
                cipher);
    uint8_t padding = cipher[cipherSize - 1];
    if (padding == 0 || padding > DES_BLOCK_SIZE) return std::nullopt;
    for (size_t i = cipherSize - padding; i < cipherSize; ++i) {
        if (cipher[i] != padding) return std::nullopt;
    }
    return ReadUtf8(cipher, cipherSize - padding);
}

std::string SecuredPrefs::Decrypt(std::string_view strEncript, std::string_view password) {
    if (!useSecure) return std::string(strEncript);
    std::optional<std::string> plain = TryDecrypt(strEncript, password);
    return plain ? std::move(*plain) : std::string(strEncript);
}

void SecuredPrefs::SetString(std::string_view key, std::string_view value) {
    const std::string& password = Password();
    Store().SetString(Encrypt(key, password), Encrypt(value, password));
}

void SecuredPrefs::SetInt(std::string_view key, int32_t value) { SetString(key, InvariantText::FormatInt(value)); }

void SecuredPrefs::SetLong(std::string_view key, int64_t value) { SetString(key, InvariantText::FormatLong(value)); }

void SecuredPrefs::SetFloat(std::string_view key, float value) { SetString(key, InvariantText::FormatFloat(value)); }

void SecuredPrefs::SetBool(std::string_view key, bool value) { SetString(key, InvariantText::FormatBool(value)); }

std::string SecuredPrefs::GetString(std::string_view key) {
    return Decrypt(Store().GetString(StoredKey(key)), Password());
}

std::string SecuredPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string& password = Password();
    return Decrypt(Store().GetString(StoredKey(key), Encrypt(defaultValue, password)), password);
}

std::string SecuredPrefs::GetRowString(std::string_view key) { return Store().GetString(StoredKey(key)); }

std::string SecuredPrefs::GetRowString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(StoredKey(key), Encrypt(defaultValue, Password()));
}

int32_t SecuredPrefs::GetInt(std::string_view key) { return GetInt(key, 0, true); }

int32_t SecuredPrefs::GetInt(std::string_view key, int32_t defaultValue, bool) {
    return InvariantText::ParseInt(GetString(key)).value_or(defaultValue);
}

int64_t SecuredPrefs::GetLong(std::string_view key) { return GetLong(key, 0, true); }

int64_t SecuredPrefs::GetLong(std::string_view key, int64_t defaultValue, bool) {
    return InvariantText::ParseLong(GetString(key)).value_or(defaultValue);
}

float SecuredPrefs::GetFloat(std::string_view key) { return GetFloat(key, 0.0f, true); }

float SecuredPrefs::GetFloat(std::string_view key, float defaultValue, bool) {
    return InvariantText::ParseFloat(GetString(key)).value_or(defaultValue);
}

bool SecuredPrefs::GetBool(std::string_view key, bool defaultValue) {
    return InvariantText::ParseBool(GetString(key)).value_or(defaultValue);
}

bool SecuredPrefs::HasKey(std::string_view key) { return Store().HasKey(StoredKey(key)); }

void SecuredPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(StoredKey(key)); }

void SecuredPrefs::DeleteAll() { Store().DeleteAll(); }

bool SecuredPrefs::Save() { return Store().Save(); }

}  // namespace ik
