import type { LandTest } from './placeIndex';

type Ring = [number, number][];
interface Shape {
  code: string;
  rings: Ring[];
  box: [number, number, number, number];
}

export interface CountryCollection {
  type: 'FeatureCollection';
  features: {
    properties: { code: string };
    geometry: { type: 'Polygon'; coordinates: Ring[] } | { type: 'MultiPolygon'; coordinates: Ring[][] };
  }[];
}

function inRing(ring: Ring, x: number, y: number): boolean {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

const inPolygon = (rings: Ring[], x: number, y: number) => inRing(rings[0], x, y) && !rings.slice(1).some((hole) => inRing(hole, x, y));

/**
 * Which country's land a point is on, from the coarse country outlines: a
 * bounding-box check per polygon first, then an even-odd test on the few
 * candidates. A few thousand boxes scan in microseconds, so no spatial index.
 */
export function createLandTest(countries: CountryCollection): LandTest {
  const shapes: Shape[] = [];
  for (const f of countries.features) {
    const polygons = f.geometry.type === 'Polygon' ? [f.geometry.coordinates] : f.geometry.coordinates;
    for (const rings of polygons) {
      const box: Shape['box'] = [Infinity, Infinity, -Infinity, -Infinity];
      for (const [x, y] of rings[0]) {
        if (x < box[0]) box[0] = x;
        if (y < box[1]) box[1] = y;
        if (x > box[2]) box[2] = x;
        if (y > box[3]) box[3] = y;
      }
      shapes.push({ code: f.properties.code, rings, box });
    }
  }
  return (lng, lat) => {
    for (const s of shapes) {
      const [x0, y0, x1, y1] = s.box;
      if (lng < x0 || lng > x1 || lat < y0 || lat > y1) continue;
      if (inPolygon(s.rings, lng, lat)) return s.code;
    }
    return null;
  };
}
