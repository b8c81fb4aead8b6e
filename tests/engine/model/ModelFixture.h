/*
 * Builds a small skinned and animated glTF document in memory and hands it to ModelAsset::Read, so
 * that a test needs no file on disk. TriangleGltf packs vertices, skin data and keys into one byte
 * buffer, embeds it through Base64 as a data URI and describes it with buffer views and accessors.
 * The document is returned by value, so a test can alter an entry before ReadGltf turns it into
 * text and parses it. The offsets in the buffer and those in the views are written out separately
 * and have to agree.
 */
#pragma once
// Small glTF files written in the test (a .gltf text with its buffer inline), for the model tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/model/ModelAsset.h"

namespace ik::test {

// Turns three bytes at a time into four characters and fills an incomplete last group with '='.
// The single byte 255 gives the indices 63 and 48 and then two fillers: "/w==". Empty input gives
// an empty string.
inline std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes missing from the last group stay zero in v, so the unused bits of its last real
        // character are zero too.
        std::uint32_t v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[v & 63] : '=';
    }
    return out;
}

/// One triangle on node "Root" (translated, turned 90 degrees about glTF's Y) with a child "Tip", a skin on
/// both nodes and a clip "Turn" with two rotation keys on "Tip".
inline nlohmann::json TriangleGltf() {
    std::vector<unsigned char> bin;
    // Appends the floats as the host stores them. glTF buffers are little-endian, so this relies
    // on a little-endian host.
    auto floats = [&](std::initializer_list<float> values) {
        for (float f : values) {
            unsigned char b[4];
            std::memcpy(b, &f, 4);
            bin.insert(bin.end(), b, b + 4);
        }
    };
    floats({1, 0, 0, 0, 1, 0, 0, 0, 1});                          // 0: positions, 36 bytes
    // The two padding bytes bring the joints to offset 44 and the weights after them to 56, so the
    // floats stay on multiples of 4.
    bin.insert(bin.end(), {0, 0, 1, 0, 2, 0, 0, 0});              // 36: indices, 6 bytes + 2 padding
    bin.insert(bin.end(), {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});  // 44: joints (ubyte vec4)
    // Each vertex hangs on one joint with full weight: the first and third on joint 0, the second
    // on joint 1.
    floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});                 // 56: weights, 48 bytes
    floats({0, 1});                                               // 104: key times
    // Quaternions in the order x, y, z, w: no turn at time 0, then 90 degrees about Y at time 1,
    // as the sine and cosine of 45 degrees are both 0.7071.
    floats({0, 0, 0, 1, 0, 0.7071068f, 0, 0.7071068f});           // 112: key rotations
    const auto identity = std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // One identity matrix for each of the two joints: 2 * 16 floats * 4 bytes = 128 bytes, which
    // ends the buffer at 272.
    for (int k = 0; k < 2; ++k) {
        for (float f : identity) floats({f});
    }  // 144: inverse binds, 128 bytes
    using nlohmann::json;
    // Accessor n reads buffer view n, and the meshes, skins and samplers refer to accessors by
    // that number, so inserting one in the middle shifts the references after it. Component types
    // 5126, 5123 and 5121 are glTF's float, unsigned short and unsigned byte. The view of the
    // indices is 6 bytes long and leaves out the padding. Lists of objects are spelled
    // json::array, so that the nested braces cannot be taken for an object.
    return json{
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", json::array({{{"nodes", {0}}}})},
        {"nodes", json::array({{{"name", "Root"},
                                {"translation", {1, 2, 3}},
                                {"rotation", {0, 0.7071068, 0, 0.7071068}},
                                {"children", {1}},
                                {"mesh", 0},
                                {"skin", 0}},
                               {{"name", "Tip"}, {"translation", {0, 1, 0}}}})},
        {"meshes", json::array({{{"name", "Tri"},
                                 {"primitives",
                                  json::array({{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 2}, {"WEIGHTS_0", 3}}},
                                                {"indices", 1}}})}}})},
        {"skins", json::array({{{"joints", {0, 1}}, {"inverseBindMatrices", 6}}})},
        {"animations",
         json::array(
             {{{"name", "Turn"},
               {"samplers", json::array({{{"input", 4}, {"output", 5}}})},
               {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}})}}})},
        {"buffers",
         json::array({{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}})},
        {"bufferViews", json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                                     {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}},
                                     {{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 12}},
                                     {{"buffer", 0}, {"byteOffset", 56}, {"byteLength", 48}},
                                     {{"buffer", 0}, {"byteOffset", 104}, {"byteLength", 8}},
                                     {{"buffer", 0}, {"byteOffset", 112}, {"byteLength", 32}},
                                     {{"buffer", 0}, {"byteOffset", 144}, {"byteLength", 128}}})},
        {"accessors", json::array({{{"bufferView", 0},
                                    {"componentType", 5126},
                                    {"count", 3},
                                    {"type", "VEC3"},
                                    {"min", {0, 0, 0}},
                                    {"max", {1, 1, 1}}},
                                   {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
                                   {{"bufferView", 2}, {"componentType", 5121}, {"count", 3}, {"type", "VEC4"}},
                                   {{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}},
                                   {{"bufferView", 4},
                                    {"componentType", 5126},
                                    {"count", 2},
                                    {"type", "SCALAR"},
                                    {"min", {0}},
                                    {"max", {1}}},
                                   {{"bufferView", 5}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}},
                                   {{"bufferView", 6}, {"componentType", 5126}, {"count", 2}, {"type", "MAT4"}}})},
    };
}

// Returns null when the document is refused, with the reasons in ctx.errors.
inline std::unique_ptr<ModelAsset> ReadGltf(const nlohmann::json& j, LoadContext& ctx) {
    // The text is kept in a variable because both iterators below must come from the same string.
    const std::string text = j.dump();
    return ModelAsset::Read(std::vector<unsigned char>(text.begin(), text.end()), "test.gltf", ctx);
}

}  // namespace ik::test
