#pragma once
// The game's only way to the player-preference storage. Both the key name and the value text are stored
// enciphered, so the saved progress cannot be read or edited by hand.
//
// Stored form of a key or a value: Base64 of [the 15 salt bytes in the clear][DES-CBC cipher text of the
// UTF-8 plain text with PKCS#7 padding]. The DES key is the first 8 bytes of PBKDF2-HMAC-SHA1 over the pass
// phrase and the salt with 5 iterations; the vector is the first 8 salt bytes. Salt, vector and pass phrase
// are fixed, so the same text always gives the same stored text, which is how a key is found again. The pass
// phrase and the salt come from the settings record "GlobalData".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ik {

/// Static store that enciphers keys and values on their way to the player-preference storage.
class SecuredPrefs {
public:
    /// When false, keys and values pass through unchanged.
    static inline bool useSecure = true;

    /// Iteration count of the key derivation.
    static constexpr int Iterations = 5;

    /// Stores `value` enciphered under the enciphered `key`.
    static void SetString(std::string_view key, std::string_view value);
    /// Stores the decimal text of `value`.
    static void SetInt(std::string_view key, int32_t value);
    /// Stores the decimal text of `value`.
    static void SetLong(std::string_view key, int64_t value);
    /// Stores the general numeric text of `value` (up to 7 significant digits).
    static void SetFloat(std::string_view key, float value);
    /// Stores "True" or "False".
    static void SetBool(std::string_view key, bool value);

    /// The deciphered value under `key`; empty when missing, the raw stored text when it does not decipher.
    static std::string GetString(std::string_view key);
    /// As GetString, but a missing key yields `defaultValue` (which travels through Encrypt and Decrypt).
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    /// The stored text under `key`, not deciphered; empty when missing.
    static std::string GetRowString(std::string_view key);
    /// The stored text under `key`, not deciphered; the enciphered `defaultValue` when missing.
    static std::string GetRowString(std::string_view key, std::string_view defaultValue);

    /// The value under `key` as a 32-bit integer; 0 when missing or not a number.
    static int32_t GetInt(std::string_view key);
    /// The value under `key` as a 32-bit integer; `defaultValue` when missing or not a number. `isDecrypt`
    /// is accepted and ignored.
    static int32_t GetInt(std::string_view key, int32_t defaultValue, bool isDecrypt = true);
    /// The value under `key` as a 64-bit integer; 0 when missing or not a number.
    static int64_t GetLong(std::string_view key);
    /// The value under `key` as a 64-bit integer; `defaultValue` when missing or not a number.
    static int64_t GetLong(std::string_view key, int64_t defaultValue, bool isDecrypt = true);
    /// The value under `key` as a float; 0 when missing or not a number.
    static float GetFloat(std::string_view key);
    /// The value under `key` as a float; `defaultValue` when missing or not a number.
    static float GetFloat(std::string_view key, float defaultValue, bool isDecrypt = true);
    /// The value under `key` read as "True" or "False" (any letter case, blanks around ignored);
    /// `defaultValue` otherwise.
    static bool GetBool(std::string_view key, bool defaultValue);

    /// Whether the storage holds the enciphered `key`.
    static bool HasKey(std::string_view key);
    /// Removes the enciphered `key`.
    static void DeleteKey(std::string_view key);
    /// Clears the whole player-preference storage, whoever wrote the entries.
    static void DeleteAll();
    /// Waits until the storage has written every change to disk; false when a write failed (the changes stay
    /// queued and are tried again).
    static bool Save();

    /// The stored form of `strPlain` under `password`; `strPlain` itself when `useSecure` is off or
    /// enciphering fails.
    static std::string Encrypt(std::string_view strPlain, std::string_view password);
    /// The plain text of a stored form under `password`; `strEncript` itself when `useSecure` is off or it
    /// does not decipher (not Base64, too short, wrong length, bad padding).
    static std::string Decrypt(std::string_view strEncript, std::string_view password);
    /// The plain text of a stored form under `password`, or nothing when it does not decipher.
    static std::optional<std::string> TryDecrypt(std::string_view strEncript, std::string_view password);
    /// The 15 UTF-8 bytes of the configured salt, a fresh array on every call.
    static std::vector<uint8_t> GetIV();
};

}  // namespace ik
