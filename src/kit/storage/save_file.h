#pragma once

#include "kit/storage/filesystem.h"

namespace vm::kit {

/// The cipher of the local save files. It discourages editing; it is no secret from the machine's owner.
struct Crypt {
    Bytes Key;
    Bytes Iv;

    /// This installation's pair, made on first use.
    static Crypt Load();
};

/// What a local save file holds. docs/saves.md has the layout.
struct SaveFile {
    FSMeta meta;
    /// Not enciphered.
    Bytes payload;

    /// Stores the save counter plus one: the counter that the server will have once this state is uploaded.
    Bytes Encode(const Crypt& crypt) const;
    /// Throws if the file is damaged.
    static SaveFile Decode(ByteView file, const Crypt& crypt);
};

} // namespace vm::kit
