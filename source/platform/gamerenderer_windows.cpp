// SPDX-License-Identifier: MIT
// The choice of the game's renderer on Windows: SDL's Direct3D 11 renderer with vertical sync,
// unless Direct3D runs on the CPU (Windows' basic render driver in a virtual machine or a remote
// session, wine on an OpenGL such as llvmpipe), where the software renderer does the same for less.
#include "platform/gamerenderer.h"

#include <d3d11.h>
#include <dxgi.h>

#include <cstring>

#include "platform/windowstext.h"

namespace {

const char* const DIRECT3D11_DRIVER = "direct3d11";
// Windows' own rasteriser on the CPU, the "Microsoft Basic Render Driver" (WARP).
const UINT MICROSOFT_VENDOR_ID = 0x1414;
const UINT BASIC_RENDER_DEVICE_ID = 0x8c;

int direct3d11Driver() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && strcmp(info.name, DIRECT3D11_DRIVER) == 0) return i;
    }
    return -1;
}

// The adapter that the renderer's device draws on.
bool drawsOnTheProcessor(SDL_Renderer* renderer) {
    ID3D11Device* device = SDL_RenderGetD3D11Device(renderer);
    if (device == nullptr) return false;
    bool software = false;
    IDXGIDevice* dxgi = nullptr;
    if (SUCCEEDED(device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgi)))) {
        IDXGIAdapter* adapter = nullptr;
        if (SUCCEEDED(dxgi->GetAdapter(&adapter))) {
            DXGI_ADAPTER_DESC description;
            if (SUCCEEDED(adapter->GetDesc(&description))) {
                software = (description.VendorId == MICROSOFT_VENDOR_ID && description.DeviceId == BASIC_RENDER_DEVICE_ID) ||
                           isSoftwareOpenGl(utf8Text(description.Description));
            }
            adapter->Release();
        }
        dxgi->Release();
    }
    device->Release();
    return software;
}

}  // namespace

// Direct3D is asked once it exists; the OpenGL probe has nothing to do here.
void GameRendererChoice::start(const std::string& probeProgram) {
    mProbe.start(probeProgram);
}

// SDL would take Direct3D 9 first. SDL_RENDER_DRIVER set by the player or a test leaves the choice
// to SDL, as on every system; the software renderer asked for by name is made the game's way.
SDL_Renderer* GameRendererChoice::create(SDL_Window* window) {
    if (softwareRendererAsked()) return createSoftwareRenderer(window);
    const int driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr ? -1 : direct3d11Driver();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, driver, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer != nullptr && drawsOnTheProcessor(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer != nullptr ? renderer : createSoftwareRenderer(window);
}
