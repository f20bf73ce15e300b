// The avatar clip: a child waves, blinks and says hello, the mouth following the voice.
#include "video.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

#include "draw.hpp"
#include "speech.hpp"
#include "util.hpp"

namespace assetgen {

namespace {

// Turns one description entry into an mp4 of a talking, waving figure. renderVideo synthesises the
// voice first, because the sound decides how many frames there are and how far the mouth opens in
// each; these go into a Clip that is not changed once drawing starts. drawAvatarFrame computes a
// picture from the Clip and the frame number alone, so several threads can draw frames in any
// order. Sound and numbered pictures meet in a temporary folder, where ffmpeg joins them before
// the result is moved to its final path.
struct Clip {
    int w, h, fps, frames;
    std::vector<float> envelope;  // mouth opening per frame, 0..1
    std::string greeting;
};

void drawAvatarFrame(cairo_t* cr, const Clip& c, int i) {
    double W = c.w, H = c.h, t = static_cast<double>(i) / c.fps;
    // Sizes are given for a picture 360 high and scaled by s, while positions are mostly fractions
    // of W and H. At 640x720, s is 2 and the head radius 140 pixels.
    double s = H / 360.0;
    // Room: soft sky wall, a window with a sun, the floor.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
    Colour a = colour("sky").shade(0.45), b = colour("cream");
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    roundedRect(cr, W * 0.06, H * 0.12, W * 0.22, H * 0.38, 10 * s);
    fillFlat(cr, colour("sky"), colour("wood"), 8 * s);
    drawIcon(cr, "sun", W * 0.17, H * 0.28, 70 * s, colour("sun"), colour("ink"), t * 20);
    cairo_rectangle(cr, 0, H * 0.82, W, H * 0.18);
    setSource(cr, colour("wood").shade(0.25));
    cairo_fill(cr);

    // The head sways by 3 units, 0.8 times a second. Body, arms and face are all placed from
    // headY, so the whole figure moves together.
    double cx = W * 0.55, bob = std::sin(t * 2 * M_PI * 0.8) * 3 * s;
    double headY = H * 0.4 + bob, r = 70 * s;
    // Body.
    roundedRect(cr, cx - 62 * s, headY + r * 0.75, 124 * s, 150 * s, 40 * s);
    fillFlat(cr, colour("coral"), colour("ink"), 4 * s);
    drawIcon(cr, "star", cx, headY + r * 1.45, 40 * s, colour("sun"), colour("ink"));
    // Resting arm.
    cairo_move_to(cr, cx - 55 * s, headY + r * 1.1);
    cairo_line_to(cr, cx - 85 * s, headY + r * 1.9);
    setSource(cr, colour("ink"));
    cairo_set_line_width(cr, 26 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Preserving the path lets the same line be stroked twice: 26 wide in ink, then 18 wide in
    // skin, leaving a 4-unit outline on each side. The round cap stays set for the waving arm
    // below.
    cairo_stroke_preserve(cr);
    setSource(cr, colour("skin"));
    cairo_set_line_width(cr, 18 * s);
    cairo_stroke(cr);
    // Waving arm: swings about the shoulder.
    double wave = -0.5 + 0.45 * std::sin(t * 2 * M_PI * 1.6);
    double sx = cx + 55 * s, sy = headY + r * 1.05;
    double ex = sx + std::cos(-1.2 + wave) * 95 * s, ey = sy + std::sin(-1.2 + wave) * 95 * s;
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, ex, ey);
    setSource(cr, colour("ink"));
    cairo_set_line_width(cr, 26 * s);
    cairo_stroke_preserve(cr);
    setSource(cr, colour("skin"));
    cairo_set_line_width(cr, 18 * s);
    cairo_stroke(cr);
    drawIcon(cr, "palm", ex, ey - 14 * s, 58 * s, colour("skin"), colour("ink"), wave * 30);
    // Head.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, headY, r, 0, 2 * M_PI);
    fillFlat(cr, colour("skin"), colour("ink"), 4 * s);
    // The first curve goes over the top of the head, the second returns along the forehead to the
    // starting point, closing the hair shape.
    cairo_move_to(cr, cx - r * 0.95, headY - r * 0.1);
    cairo_curve_to(cr, cx - r, headY - r * 1.35, cx + r, headY - r * 1.35, cx + r * 0.95, headY - r * 0.1);
    cairo_curve_to(cr, cx + r * 0.5, headY - r * 0.55, cx - r * 0.3, headY - r * 0.45, cx - r * 0.95, headY - r * 0.1);
    fillFlat(cr, colour("brown"), colour("ink"), 4 * s);
    // Eyes blink for 3 frames every 2.5 s.
    bool blink = std::fmod(t, 2.5) > 2.38;
    for (int side = -1; side <= 1; side += 2) {
        double exx = cx + side * r * 0.36, eyy = headY + r * 0.05;
        if (blink) {
            cairo_move_to(cr, exx - 9 * s, eyy);
            cairo_line_to(cr, exx + 9 * s, eyy);
            setSource(cr, colour("ink"));
            cairo_set_line_width(cr, 4 * s);
            cairo_stroke(cr);
        } else {
            cairo_new_sub_path(cr);
            cairo_arc(cr, exx, eyy, 9 * s, 0, 2 * M_PI);
            setSource(cr, colour("ink"));
            cairo_fill(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, exx - 3 * s, eyy - 3 * s, 3 * s, 0, 2 * M_PI);
            setSource(cr, colour("white"));
            cairo_fill(cr);
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + side * r * 0.6, headY + r * 0.35, 10 * s, 0, 2 * M_PI);
        setSource(cr, colour("coral").alpha(0.4));
        cairo_fill(cr);
    }
    // Mouth: a smile that opens with the voice.
    double open = c.envelope[static_cast<size_t>(std::min(i, c.frames - 1))];
    double my = headY + r * 0.45;
    cairo_save(cr);
    cairo_translate(cr, cx, my);
    // Squashes the lower half circle: its depth is 5 units at silence and 23 at full opening. The
    // path keeps its shape after the restore, and filling after it gives the outline an even
    // width.
    cairo_scale(cr, 1, 0.25 + open * 0.9);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 20 * s, 0, M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    fillFlat(cr, colour("berry").shade(-0.3), colour("ink"), 3 * s);
    // Speech bubble with the greeting, from the first word until the end.
    if (t > 0.3) {
        double bx = W * 0.06, by = H * 0.62, bw = W * 0.3, bh = H * 0.18;
        roundedRect(cr, bx, by, bw, bh, 20 * s);
        fillFlat(cr, colour("white"), colour("ink"), 3 * s);
        TextStyle st;
        st.size = 34 * s;
        st.fill = colour("deepsky");
        st.outline = colour("ink");
        st.outlineWidth = 1.5 * s;
        fitText(cr, c.greeting, st, bw * 0.85);
        drawText(cr, c.greeting, bx + bw / 2, by + bh / 2, st);
    }
}

}  // namespace

// Throws unless a size word and a say text are present. renderVideo calls it first and relies on
// both afterwards.
void validateVideo(const Entry& e) {
    bool sized = false;
    for (auto& w : e.head.words) sized = sized || parseSize(w).has_value();
    if (!sized) throw DescError(e.where() + ": the video needs a size such as 640x360");
    if (!e.head.has("say")) throw DescError(e.where() + ": the video needs say=\"...\"");
}

void renderVideo(const Entry& e, const fs::path& out) {
    validateVideo(e);
    Clip c{};
    // If several words parse as sizes, the last one wins.
    for (auto& w : e.head.words)
        if (auto sz = parseSize(w)) c.w = sz->first, c.h = sz->second;
    c.fps = e.head.integer("fps", 24);
    c.greeting = e.head.get("bubble", "Hello!");
    // Only name, rate and pitch come from the entry; range keeps the default set in Voice. The
    // pitch default here is 65, not the struct's 55.
    Voice v;
    v.name = e.head.get("voice", "en-us+f3");
    v.rate = e.head.integer("speed", 150);
    v.pitch = e.head.integer("pitch", 65);
    int rate = 0;
    // renderWord fills in rate, which the sample arithmetic below depends on.
    auto pcm = renderWord(e.head.get("say"), v, rate);
    // The voice starts after a short pause.
    double delay = e.head.num("delay", 0.4);
    // The silence goes in before the envelope is measured, so mouth and sound are delayed
    // together. At 22050 Hz, 0.4 s is 8820 samples.
    pcm.insert(pcm.begin(), static_cast<size_t>(delay * rate), 0.0f);
    // length can only extend the clip: the voice and 0.8 s after it always fit. With one second of
    // speech and the default delay, dur is 2.2 s, giving 53 frames at 24 per second.
    double dur = std::max(e.head.num("length", 0), static_cast<double>(pcm.size()) / rate + 0.8);
    c.frames = static_cast<int>(std::ceil(dur * c.fps));
    c.envelope.assign(static_cast<size_t>(c.frames), 0.0f);
    for (int i = 0; i < c.frames; ++i) {
        size_t b = static_cast<size_t>(static_cast<double>(i) / c.fps * rate);
        // Each frame measures about its own duration of sound: 918 samples at 22050 Hz and 24
        // frames per second. Past the end of the voice e2 is not above b, so the loop is skipped
        // and the mouth stays at rest.
        size_t e2 = std::min(pcm.size(), b + static_cast<size_t>(rate / c.fps));
        float acc = 0;
        for (size_t k = b; k < e2; ++k) acc += pcm[k] * pcm[k];
        float rms = e2 > b ? std::sqrt(acc / static_cast<float>(e2 - b)) : 0;
        // An RMS of 0.1 opens the mouth halfway; from 0.2 upwards it is fully open.
        c.envelope[static_cast<size_t>(i)] = std::min(1.0f, rms * 5.0f);
    }
    TempDir td("video");
    fs::path wav = td.file("voice.wav");
    writeWav(wav, pcm, rate);
    fs::path wav44 = td.file("voice44.wav");
    // Padding by dur and then trimming to dur gives exactly that length, however long the voice
    // is. The -R option makes the dither repeatable between runs.
    run({"sox", "-R", wav.string(), "-r", "44100", "-b", "16", wav44.string(), "pad", "0", fmt(dur, 3), "trim", "0",
         fmt(dur, 3)});
    // Frames are drawn on a few threads; each thread has its own canvas.
    unsigned nt = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    std::vector<std::string> errors(nt);
    for (unsigned k = 0; k < nt; ++k) {
        // k is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, k] {
            try {
                // Frames are dealt out in turn: with four threads, thread 1 draws 1, 5, 9 and so
                // on. No two threads write the same file.
                for (int i = static_cast<int>(k); i < c.frames; i += static_cast<int>(nt)) {
                    Canvas cv(c.w, c.h);
                    drawAvatarFrame(cv.cr, c, i);
                    char name[32];
                    std::snprintf(name, sizeof name, "f%05d.png", i);
                    cv.writePng(td.file(name));
                }
            } catch (const std::exception& ex) {
                // An exception leaving a thread would end the program, so its text is kept in a
                // slot only this thread writes.
                errors[k] = ex.what();
            }
        });
    }
    // All threads must be joined before anything is thrown, since destroying a joinable thread
    // terminates the program.
    for (auto& t : threads) t.join();
    for (auto& er : errors)
        if (!er.empty()) throw DescError(e.where() + ": " + er);
    fs::path tmpOut = td.file("out.mp4");
    // One encoder thread, dropped metadata and the bitexact flags keep the output repeatable for
    // the same inputs and tools. With yuv420p, libx264 needs an even width and height.
    run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-framerate", std::to_string(c.fps), "-i",
         td.file("f%05d.png").string(), "-i", wav44.string(), "-map", "0:v", "-map", "1:a", "-c:v", "libx264",
         "-preset", "medium", "-crf", e.head.get("crf", "24"), "-pix_fmt", "yuv420p", "-threads", "1", "-x264-params",
         "threads=1:lookahead-threads=1", "-c:a", "aac", "-b:a", "96k", "-ar", "44100", "-ac", "1", "-map_metadata",
         "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-movflags", "+faststart",
         tmpOut.string()});
    // Must happen while td is alive, because its destructor deletes the folder with everything
    // left in it.
    moveInto(tmpOut, out);
}

}  // namespace assetgen
