// Reads the PNG screenshots that Chromium takes: 8-bit RGB or RGBA, not interlaced.
import { inflateSync } from "node:zlib";

export function decodePng(buffer) {
    const signature = "89504e470d0a1a0a";
    if (buffer.subarray(0, 8).toString("hex") !== signature)
        throw new Error("not a PNG");
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < buffer.length;) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString("latin1", at + 4, at + 8);
        const body = buffer.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
                throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
            channels = colour === 6 ? 4 : 3;
        } else if (type === "IDAT") {
            data.push(body);
        } else if (type === "IEND") {
            break;
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(width * height * 3);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let x = 0; x < stride; ++x) {
            const left = x >= channels ? line[x - channels] : 0;
            const up = previous[x];
            const upLeft = x >= channels ? previous[x - channels] : 0;
            let add = 0;
            if (filter === 1) add = left;
            else if (filter === 2) add = up;
            else if (filter === 3) add = (left + up) >> 1;
            else if (filter === 4) {
                const estimate = left + up - upLeft;
                const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - upLeft)];
                add = a <= b && a <= c ? left : b <= c ? up : upLeft;
            }
            line[x] = (line[x] + add) & 0xff;
        }
        for (let x = 0; x < width; ++x)
            line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
        previous = line;
    }
    return {
        width,
        height,
        // The picture as a binary PPM, the desktop play-tests' screenshot format.
        ppm() {
            return Buffer.concat([Buffer.from(`P6 ${width} ${height} 255\n`), pixels]);
        },
        // "r,g,b" of a pixel, or undefined outside the picture.
        pixel(x, y) {
            if (x < 0 || y < 0 || x >= width || y >= height)
                return undefined;
            const at = (y * width + x) * 3;
            return `${pixels[at]},${pixels[at + 1]},${pixels[at + 2]}`;
        },
    };
}
