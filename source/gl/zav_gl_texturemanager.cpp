// The texture manager: one texture per path, shared by reference count.
#include <GL/glew.h>

#include <utility>

#include "sys_files.h"
#include "gl/zav_gl.h"

zav_texture_manager* ZAV_TextureManager = nullptr;

namespace {

void DeleteIfTexture(unsigned int id) {
    if (id != 0 && glIsTexture(id))
        glDeleteTextures(1, &id);
}

}  // namespace

zav_texture_manager::~zav_texture_manager() {
    // Whatever the counts, each texture still held goes once.
    for (t_data& record : textures) {
        if (record.refs != 0)
            DeleteIfTexture(record.id);
        record.refs = 0;
    }
    textures.clear();
}

unsigned int zav_texture_manager::load(const char* path, bool flip_x, bool flip_y) {
    return load(path, [&] { return ZAV_CheckTexture(path, flip_x, flip_y); });
}

unsigned int zav_texture_manager::load(const char* path, ZAV_DecodedImage& decoded) {
    return load(path, [&] { return ZAV_CheckDecodedTexture(path, decoded); });
}

template <typename Make>
unsigned int zav_texture_manager::load(const char* path, Make make) {
    if (!zav_global_texture_2d || !path)
        return 0;
    // The flips are no part of the key: a path has one texture, as first loaded.
    for (t_data& record : textures) {
        if (record.name == path) {
            ++record.refs;
            return record.id;
        }
    }
    // A missing file leaves no record, so a later load tries it again.
    if (!Sys_OpenOwnedFile(path, "rb"))
        return 0;
    // A file no reader takes keeps a record with name 0, so it is not read again.
    const unsigned int id = make();
    textures.push_back(t_data{path, id, 1});
    return id;
}

bool zav_texture_manager::clone(const char* path) {
    if (!path)
        return false;
    for (t_data& record : textures) {
        if (record.name == path) {
            ++record.refs;
            return true;
        }
    }
    return false;
}

bool zav_texture_manager::remove(unsigned int id) {
    for (size_t i = 0; i < textures.size(); ++i) {
        t_data& record = textures[i];
        if (record.refs == 0 || record.id != id)
            continue;
        if (--record.refs > 0)
            return true;
        if (i + 1 != textures.size())
            std::swap(record, textures.back());
        DeleteIfTexture(textures.back().id);
        textures.pop_back();
        return true;
    }
    return false;
}

bool ZAV_InitTextureManager() {
    delete ZAV_TextureManager;
    ZAV_TextureManager = new zav_texture_manager();
    return true;
}

void ZAV_FreeTextureManager() {
    delete ZAV_TextureManager;
    ZAV_TextureManager = nullptr;
}

unsigned int ZAV_LoadTexture(const char* path) { return ZAV_LoadTexture(path, false, false); }

unsigned int ZAV_LoadTexture(const char* path, bool flip_x, bool flip_y) {
    return ZAV_TextureManager ? ZAV_TextureManager->load(path, flip_x, flip_y) : 0;
}

unsigned int ZAV_LoadTexture(const char* path, ZAV_DecodedImage& decoded) {
    return ZAV_TextureManager ? ZAV_TextureManager->load(path, decoded) : 0;
}

bool ZAV_CloneTexture(const char* path) { return ZAV_TextureManager && ZAV_TextureManager->clone(path); }

void ZAV_RemoveTexture(unsigned int id) {
    if (id == 0)
        return;
    if (ZAV_TextureManager && ZAV_TextureManager->remove(id))
        return;
    DeleteIfTexture(id);
}
