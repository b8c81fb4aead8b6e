// The stored form of a secured key or value, as the game deciphers what it finds in its store (under the shipped
// settings' pass phrase and salt): any text ends in a plain text or "does not decipher", and every plain text
// enciphers back to a form that deciphers to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/GlobalData.h"
#include "foundation/SecuredPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string& password = ik::GlobalData::Get().securePrefPassword;
    if (auto plain = ik::SecuredPrefs::TryDecrypt(text, password)) {
        const std::string again = ik::SecuredPrefs::Encrypt(*plain, password);
        if (ik::SecuredPrefs::TryDecrypt(again, password) != plain) __builtin_trap();
    }
    // Plain text of any bytes: the decoded form reads the bytes back as UTF-8 text.
    const std::string stored = ik::SecuredPrefs::Encrypt(text, password);
    if (!ik::SecuredPrefs::TryDecrypt(stored, password)) __builtin_trap();
    return 0;
}
